/*
 * Makes the scratch files that stand beside a database or backup file and the private work folders
 * in the temporary folder, and removes those that ended runs left behind. Every name is a fixed
 * prefix, platform::ownerTag() and a six-character random tail, which leftBehind splits into a
 * machine and a process id to judge. ScratchFile::beside creates its file through QTemporaryFile
 * and tells the test hook, and its destructor deletes the file and its side files. The hook is one
 * process-wide function held in a function-local static.
 */
#include "common/backup/scratch.h"

#include "common/platform/scratch_owner.h"
#include "common/platform/system_reason.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace folium::backup {

namespace {

// Whether `name` (of `info`, or of the file a side file of `info` belongs to) is
// one of ours left by an ended run: <prefix><machine>-<pid>-XXXXXX.
bool leftBehind(const QString& name, const QString& prefix, const QFileInfo& info) {
    // The greedy first group takes everything up to the last "-digits-" before the tail:
    // "host-a-1234-Ab3xYz" gives the machine "host-a" and the process 1234.
    static const QRegularExpression tail(QStringLiteral("^(.+)-([0-9]+)-[A-Za-z0-9]{6}$"));
    if (!name.startsWith(prefix)) return false;
    const QRegularExpressionMatch m = tail.match(name.mid(prefix.size()));
    // A name that does not match is never ours; one that matches is only removable where
    // writerGone says that process has ended.
    return m.hasMatch() && platform::writerGone(m.captured(1), m.captured(2).toLongLong(), info.lastModified());
}

// Returned by reference so that whenScratchMade can replace it; it starts empty, so callers test
// it before calling.
std::function<void(const QString&)>& scratchMade() {
    static std::function<void(const QString&)> told;
    return told;
}

}  // namespace

void whenScratchMade(std::function<void(const QString& name)> made) { scratchMade() = std::move(made); }

std::unique_ptr<ScratchFile> ScratchFile::beside(const QString& file, QString* error) {
    const QString folder = QFileInfo(file).absolutePath();
    std::unique_ptr<ScratchFile> scratch(new ScratchFile(folder + QStringLiteral("/.folium-%1-XXXXXX").arg(platform::ownerTag())));
    // Opening creates the file and puts the random tail in place of XXXXXX; until then fileName()
    // is empty, which the destructor relies on.
    if (!scratch->m_file.open()) {
        if (error)
            *error = QStringLiteral("无法在文件夹[%1]中建立临时文件：%2").arg(folder, platform::fileReason(scratch->m_file));
        return nullptr;
    }
    // Callers use the file only by its name, so it is closed at once; closing leaves it on disk.
    scratch->m_file.close();
    if (scratchMade()) scratchMade()(scratch->fileName());
    return scratch;
}

ScratchFile::~ScratchFile() {
    // A file never made (a folder that refused it) has no name to remove.
    const QString name = m_file.fileName();
    if (name.isEmpty()) return;
    m_file.remove();
    // Each side file is its name plus a suffix, and is removed whether or not it was ever made.
    for (const QString& suffix : platform::databaseSideSuffixes()) QFile::remove(name + suffix);
}

std::unique_ptr<QTemporaryDir> privateWorkDir(QString* error) {
    auto dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("folium-pg-%1-XXXXXX").arg(platform::ownerTag())));
    if (!dir->isValid()) {
        if (error) *error = QStringLiteral("无法建立临时文件夹：%1").arg(platform::systemReason(dir->errorString()));
        return nullptr;
    }
    return dir;
}

void removeLeftovers(const QString& folder) {
    static const QRegularExpression earlier(QStringLiteral("^\\.folium-[A-Za-z0-9]{6}$"));
    // Copies of the earlier naming carry no machine or process, so their age is the only sign that
    // their run is over.
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const QDir dir(folder);
    // Hidden is needed because these names begin with a dot.
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral(".folium-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!platform::removableLeftover(info)) continue;
        // A side file is judged by the name of the file it belongs to, so it goes exactly when its
        // copy would.
        const QString name = platform::sideFileOwner(info.fileName());
        const bool ours = leftBehind(name, QStringLiteral(".folium-"), info) ||
                          (earlier.match(name).hasMatch() && info.lastModified() < hourAgo);
        if (ours) QFile::remove(info.absoluteFilePath());
    }
}

void removeTempLeftovers() {
    const QDir temp = QDir::temp();
    for (const QFileInfo& info : temp.entryInfoList({QStringLiteral("folium-pg-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!platform::removableLeftover(info)) continue;
        if (leftBehind(info.fileName(), QStringLiteral("folium-pg-"), info)) QDir(info.absoluteFilePath()).removeRecursively();
    }
}

}  // namespace folium::backup
