#pragma once
// Runs a piece of a test as another user, so that file permissions are really
// checked although the tests run as root (who may read and write everything).
//
//   std::optional<QString> out = runAsOtherUser({.groups = {staff}}, [&] { return Settings::read(p).errorText(); });
//   if (!out) GTEST_SKIP() << "needs root to switch users";
//
// The probe runs in a child process (fork, then the groups, group and user of
// `who` are taken on); what it returns comes back as text. Without root rights
// nothing runs and the answer is empty.

#include <QString>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace folium::testing {

struct OtherUser {
    uid_t uid = 65534;  // nobody
    gid_t gid = 65534;  // nogroup
    std::vector<gid_t> groups;  // supplementary groups
};

inline std::optional<QString> runAsOtherUser(const OtherUser& who, const std::function<QString()>& probe) {
    if (::geteuid() != 0) return std::nullopt;
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        std::string out;
        if (::setgroups(who.groups.size(), who.groups.data()) != 0 || ::setgid(who.gid) != 0 ||
            ::setuid(who.uid) != 0) {
            out = "cannot switch user";
        } else {
            try {
                out = probe().toStdString();
            } catch (const std::exception& e) {
                out = std::string("exception: ") + e.what();
            }
        }
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::_exit(0);  // no destructors or exit handlers of the test process
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) return QStringLiteral("the probe died");
    return QString::fromStdString(out);
}

}  // namespace folium::testing
