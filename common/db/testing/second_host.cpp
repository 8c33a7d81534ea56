/*
 * Helpers for tests that reach the test server from a second network namespace. secondHost reads
 * the description of that namespace, which the test server wrote under FOLIUM_PG_DIR, and takes a
 * lock held for the rest of the process. FromSecondHost moves the calling thread into the
 * namespace for its lifetime and back again. SilentCut pins the server's neighbour entry and takes
 * the server's end of the link down; mend, or the destructor, undoes this. runCommand runs the ip
 * commands and the server script.
 */
#include "common/db/testing/second_host.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

namespace folium::db::testing {

SecondHost secondHost() {
    const QString dir = qEnvironmentVariable("FOLIUM_PG_DIR");
    QFile file(dir + QStringLiteral("/netns"));
    if (!file.open(QIODevice::ReadOnly)) {
        QFile why(dir + QStringLiteral("/netns-missing"));
        SecondHost none;
        // The netns-missing file, when present, holds the server's reason for making no namespace,
        // which is more useful than a generic message.
        none.missing = why.open(QIODevice::ReadOnly) ? QString::fromUtf8(why.readAll()).trimmed()
                                                      : QStringLiteral("the test server made none");
        return none;
    }
    // simplified collapses runs of whitespace and newlines, so any spacing of the four fields
    // reads the same.
    const QStringList fields = QString::fromUtf8(file.readAll()).simplified().split(QLatin1Char(' '));
    if (fields.size() != 4) {
        SecondHost none;
        none.missing = QStringLiteral("unreadable ") + file.fileName();
        return none;
    }
    // The line is one for every test of this server: a test that cuts it cuts it
    // for all, so one program at a time has it, to its end (the lock goes with it).
    static const int held = [&dir] {
        const int fd = ::open(QFile::encodeName(dir + QStringLiteral("/second-host.lock")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        return fd;
    }();
    Q_UNUSED(held);
    // The four fields fill the SecondHost in their order, and its missing text stays empty.
    return {fields[0], fields[1], fields[2], fields[3], {}};
}

QString runCommand(const QStringList& command) {
    QProcess process;
    // Merged channels put the command's standard error into the text returned on failure.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    // However long a busy machine takes: the test's own time limit is the bound.
    if (!process.waitForFinished(-1)) return command.join(QLatin1Char(' ')) + QStringLiteral(": ") + process.errorString();
    // A crash or a nonzero exit code both fall through to the error text.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return {};
    return command.join(QLatin1Char(' ')) + QStringLiteral(": ") + QString::fromUtf8(process.readAll());
}

namespace {

QString systemError(const char* what) { return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))); }

}  // namespace

FromSecondHost::FromSecondHost(const SecondHost& host) {
    // thread-self, not self: setns moves only the calling thread, so this thread's own namespace
    // is the one saved for the destructor.
    m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (m_home < 0) {
        m_error = systemError("/proc/thread-self/ns/net");
        return;
    }
    const QByteArray path = QStringLiteral("/run/netns/%1").arg(host.name).toLocal8Bit();
    const int there = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // m_home is already open at this point, so the destructor still sets the thread back to it,
    // which is a no-op when it never moved.
    if (there < 0) {
        m_error = systemError(path.constData());
        return;
    }
    // After a failed setns the thread is still in its home namespace.
    if (::setns(there, CLONE_NEWNET) != 0) m_error = systemError("setns");
    ::close(there);
}

FromSecondHost::~FromSecondHost() {
    if (m_home < 0) return;
    ::setns(m_home, CLONE_NEWNET);
    ::close(m_home);
}

SilentCut::SilentCut(const SecondHost& host) : m_host(host) {
    // The test server names the two ends of a line alike: …n the second host's, …h its own.
    if (!host.link.endsWith(QLatin1Char('n'))) {
        m_error = QStringLiteral("the second host's link %1 is not named as the test server names it").arg(host.link);
        return;
    }
    // The link "veth0n" gives "veth0h" as the server's end.
    m_serverLink = host.link.chopped(1) + QLatin1Char('h');
    QFile address(QStringLiteral("/sys/class/net/%1/address").arg(m_serverLink));
    if (!address.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("no link %1: %2").arg(m_serverLink, address.errorString());
        return;
    }
    const QString hardware = QString::fromLatin1(address.readAll()).trimmed();
    // A permanent entry for the server's address means the second host needs no neighbour lookup,
    // which would fail once the server's end is down. Its packets keep going out and vanish, as on
    // a silently cut line.
    m_error = runCommand({QStringLiteral("ip"), QStringLiteral("-n"), host.name, QStringLiteral("neigh"),
                          QStringLiteral("replace"), host.serverAddress, QStringLiteral("lladdr"), hardware,
                          QStringLiteral("dev"), host.link, QStringLiteral("nud"), QStringLiteral("permanent")});
    if (!m_error.isEmpty()) return;
    // m_cut is set before the link goes down, so mend still removes the pinned entry when taking
    // the link down fails.
    m_cut = true;
    m_error = runCommand({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"), m_serverLink,
                          QStringLiteral("down")});
}

QString SilentCut::mend() {
    if (!m_cut) return {};
    // Cleared first, so the destructor's call after an explicit mend does nothing.
    m_cut = false;
    QString error = runCommand({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"), m_serverLink,
                                QStringLiteral("up")});
    // The server's address is found again as any other.
    runCommand({QStringLiteral("ip"), QStringLiteral("-n"), m_host.name, QStringLiteral("neigh"), QStringLiteral("del"),
                m_host.serverAddress, QStringLiteral("dev"), m_host.link});
    return error;
}

// A test that ends without mending still gets its link back.
SilentCut::~SilentCut() { mend(); }

}  // namespace folium::db::testing
