#pragma once
// Another program of the machine for a test: a child process (a fork of the test)
// that runs `work` — opening connections of its own, taking locks, switching to
// another user — says what came of it in one line and then, when it `holds`,
// keeps what it has open until it is let go (or the object ends), runs `atEnd`
// (closing what it opened, say), and ends; else it ends. kill() ends it at once,
// as the system's kill -9 does, nothing closed.
//
//   OtherProgram desk(asProgram("vexa", [&] { return db::Database::open(cs) ? "open" : "refused"; }));
//   EXPECT_EQ(desk.said(), "open");
//   ...                                   // the library is held by 图书流通 meanwhile
//   desk.end();

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace folium::db::testing {

class OtherProgram {
public:
    explicit OtherProgram(const std::function<QString()>& work, bool holds = true,
                          const std::function<void()>& atEnd = {}) {
        int said[2], hold[2];
        if (::pipe2(said, O_CLOEXEC) != 0) return;
        if (::pipe2(hold, O_CLOEXEC) != 0) {
            ::close(said[0]);
            ::close(said[1]);
            return;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(said[0]);
            ::close(hold[1]);
            // Another program's ends of its pipes stay with the test alone: its end
            // is not held off by this one.
            for (const int end : ownEnds()) ::close(end);
            QByteArray line;
            try {
                line = work().toUtf8();
            } catch (const std::exception& e) {
                line = QByteArray("exception: ") + e.what();
            }
            line.replace('\n', ' ');
            line += '\n';
            for (qsizetype at = 0; at < line.size();) {
                const ssize_t n = ::write(said[1], line.constData() + at, size_t(line.size() - at));
                if (n <= 0 && errno != EINTR) break;
                if (n > 0) at += n;
            }
            char c;
            while (holds && ::read(hold[0], &c, 1) < 0 && errno == EINTR) {
            }
            if (atEnd) atEnd();
            ::_exit(0);  // nothing of the test process torn down twice
        }
        ::close(said[1]);
        ::close(hold[0]);
        m_said = said[0];
        m_hold = hold[1];
        ownEnds().insert(m_said);
        ownEnds().insert(m_hold);
    }
    ~OtherProgram() { end(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    pid_t pid() const { return m_pid; }
    // Its line, once it has said it (within two minutes).
    QString said() {
        while (m_said >= 0 && !m_line.endsWith('\n')) {
            pollfd p{m_said, POLLIN, 0};
            if (::poll(&p, 1, 120000) <= 0) break;
            char buffer[512];
            const ssize_t n = ::read(m_said, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            m_line.append(buffer, n);
        }
        return QString::fromUtf8(m_line).trimmed();
    }
    // Lets the program go and waits for its end.
    void end() {
        if (m_pid <= 0) return;
        ownEnds().remove(m_said);
        ownEnds().remove(m_hold);
        ::close(m_hold);
        ::close(m_said);
        m_hold = m_said = -1;
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    // Ends the program at once (SIGKILL) and waits for its end.
    void kill() {
        if (m_pid > 0) ::kill(m_pid, SIGKILL);
        end();
    }

private:
    // The test's ends of the pipes of every program it runs now.
    static QSet<int>& ownEnds() {
        static QSet<int> ends;
        return ends;
    }

    pid_t m_pid = -1;
    int m_said = -1;
    int m_hold = -1;
    QByteArray m_line;
};

// `work` run as the program file `file` ("vexa"): the name the system gives the
// process and the one its database sessions' tag carries (program_tag.h). Only
// for a child of OtherProgram: it names the process it runs in.
inline std::function<QString()> asProgram(const char* file, std::function<QString()> work) {
    return [file, work = std::move(work)] {
        ::prctl(PR_SET_NAME, file, 0, 0, 0);
        program_invocation_short_name = const_cast<char*>(file);
        return work();
    };
}

}  // namespace folium::db::testing
