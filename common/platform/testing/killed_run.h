#pragma once
// A run killed in the middle, for the tests of what such a run leaves behind:
// `work` runs in a child process that is then killed (SIGKILL). When the
// KilledRun is made, the child has ended: reaped, or (reap false) left a zombie,
// as under a parent that reaps nothing, until reap() or the KilledRun's end.
// The kill comes after `work` returns: what it leaves open must outlive it
// (made with new, or released), or its destructor tidies it away first.
//
//   platform::testing::KilledRun run([&] { (new OutputFile(target))->write(bytes); }, reap);
//   ASSERT_TRUE(run.killed());
//   ... what names run.pid() ...
//   ASSERT_TRUE(run.reap());

#include <functional>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace folium::platform::testing {

class KilledRun {
public:
    KilledRun(const std::function<void()>& work, bool reap) : m_pid(::fork()) {
        if (m_pid == 0) {
            try {
                work();
            } catch (...) {
                ::_exit(2);  // not killed: the parent hears of it
            }
            ::raise(SIGKILL);
            ::_exit(1);
        }
        if (m_pid < 0) return;
        if (reap) {
            int status = 0;
            m_reaped = ::waitpid(m_pid, &status, 0) == m_pid;
            m_killed = m_reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        } else {
            siginfo_t info{};
            m_killed = ::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOWAIT) == 0 && info.si_code == CLD_KILLED;
        }
    }
    ~KilledRun() { reap(); }
    KilledRun(const KilledRun&) = delete;
    KilledRun& operator=(const KilledRun&) = delete;

    pid_t pid() const { return m_pid; }
    // Whether the child ran `work` and was killed.
    bool killed() const { return m_killed; }
    // Reaps the child if it is not yet; false when that fails.
    bool reap() {
        if (m_pid > 0 && !m_reaped) m_reaped = ::waitpid(m_pid, nullptr, 0) == m_pid;
        return m_reaped;
    }

private:
    pid_t m_pid;
    bool m_killed = false;
    bool m_reaped = false;
};

}  // namespace folium::platform::testing
