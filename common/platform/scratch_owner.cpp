/*
 * Builds the tags that go into scratch file names, and judges from a name's tag and process id
 * whether its writer has ended. machineTag() hashes the machine id (or boot id, or random bits)
 * with the host name once per process; ownerTag() appends the pid. writerGone() compares a tag
 * with this machine's and then checks the process, with an hour's grace for tags of the host-name
 * kind.
 */
#include "common/platform/scratch_owner.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace folium::platform {

namespace {

// Whether process `pid` of this machine runs: it exists and is no zombie.
bool processRuns(qint64 pid) {
    // Only ESRCH proves the process gone; any other failure, such as EPERM for another user's
    // process, falls through to the stat file.
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;  // no word on it: taken as running
    // "<pid> (<name>) <state> …": the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    // The last ')' ends the name however many it holds, so the state is two bytes after it; a line
    // without one, or too short, counts as running.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line[close + 2] != 'Z';
}

}  // namespace

QString machineTag(const QByteArray& machineId, const QString& hostName, const QByteArray& bootId) {
    QByteArray id = machineId.trimmed();
    QByteArray kind = "machine";
    if (id.isEmpty()) {
        id = bootId.trimmed();
        kind = "boot";
    }
    if (id.isEmpty()) {
        id = QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
             QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        kind = "process";
    }
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, QByteArrayLiteral("folium scratch file owner"));
    // The kind and the NUL separators keep a machine id from ever hashing like a boot id or random
    // id with the same bytes.
    mac.addData(kind + '\0' + id + '\0' + hostName.toUtf8());
    // Sixteen bytes of the MAC as hex give the 32-digit tag.
    return QString::fromLatin1(mac.result().left(16).toHex());
}

QString machineTag() {
    static const QString tag = machineTag(QSysInfo::machineUniqueId(), QSysInfo::machineHostName(), QSysInfo::bootUniqueId());
    return tag;
}

QString hostNameTag(const QString& hostName) {
    QString h = hostName;
    for (QChar& c : h)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80)) c = QLatin1Char('_');
    return h.isEmpty() ? QStringLiteral("host") : h;
}

QString ownerTag() { return QStringLiteral("%1-%2").arg(machineTag()).arg(::getpid()); }

bool writerGone(const QString& tag, qint64 pid, const QDateTime& lastModified) {
    // A missing or negative pid, or this process's own, never counts as gone.
    if (pid <= 0 || pid == ::getpid()) return false;
    if (tag == machineTag()) return !processRuns(pid);
    static const QString earlier = hostNameTag(QSysInfo::machineHostName());
    return tag == earlier && lastModified < QDateTime::currentDateTime().addSecs(-3600) && !processRuns(pid);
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
