#include "common/platform/scratch_owner.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace folium::platform {

namespace {

// Whether process `pid` of this machine runs: it exists and is no zombie.
bool processRuns(qint64 pid) {
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;  // no word on it: taken as running
    // "<pid> (<name>) <state> …": the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line[close + 2] != 'Z';
}

}  // namespace

QString hostTag() {
    static const QString tag = [] {
        QString h = QSysInfo::machineHostName();
        for (QChar& c : h)
            if (!(c.isLetterOrNumber() && c.unicode() < 0x80)) c = QLatin1Char('_');
        return h.isEmpty() ? QStringLiteral("host") : h;
    }();
    return tag;
}

QString ownerTag() { return QStringLiteral("%1-%2").arg(hostTag()).arg(::getpid()); }

bool writerGone(const QString& host, qint64 pid) {
    return host == hostTag() && pid > 0 && pid != ::getpid() && !processRuns(pid);
}

bool removableLeftover(const QFileInfo& info) {
    return !info.isSymLink() && info.ownerId() == ::getuid();
}

const QStringList& databaseSideSuffixes() {
    static const QStringList suffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

QString sideFileOwner(QString name) {
    for (const QString& suffix : databaseSideSuffixes())
        if (name.endsWith(suffix)) name.chop(suffix.size());
    return name;
}

}  // namespace folium::platform
