#include "common/dialogs/start_folder.h"

#include "common/platform/output_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace folium::ui {

namespace {

constexpr char kGroup[] = "folders";

// The patterns of a filter's first entry: "description|patterns|…" or Qt's
// "description (patterns);;…".
QStringList firstPatterns(const QString& filter) {
    QString patterns;
    if (filter.contains(QLatin1Char('|'))) {
        patterns = filter.section(QLatin1Char('|'), 1, 1);
    } else {
        const QString first = filter.section(QStringLiteral(";;"), 0, 0);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(([^()]*)\\)\\s*$")).match(first);
        patterns = m.hasMatch() ? m.captured(1) : first;
    }
    QStringList out;
    for (const QString& p : patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts))
        out << p.toLower();
    return out;
}

}  // namespace

FolderMemory::FolderMemory(QString file) : m_file(std::move(file)) {
    if (m_file.isEmpty())
        m_file = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                     .filePath(QStringLiteral("folium/folders.conf"));
}

QString FolderMemory::kindOf(const QString& filter) {
    const QStringList patterns = firstPatterns(filter);
    return patterns.isEmpty() ? QStringLiteral("*") : patterns.join(QLatin1Char(' '));
}

QString FolderMemory::folderKind() { return QStringLiteral("(folder)"); }

QString FolderMemory::documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

QString FolderMemory::startPath(const QString& kind, const QString& requested) const {
    const QString given = requested.trimmed();
    // A place the caller chose stays.
    if (!given.isEmpty() && QFileInfo(given).isAbsolute()) return given;

    QSettings settings(m_file, QSettings::IniFormat);
    settings.beginGroup(QString::fromLatin1(kGroup));
    QString folder = settings.value(kind).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = documentsFolder();
    return given.isEmpty() ? folder : QDir(folder).filePath(given);
}

void FolderMemory::remember(const QString& kind, const QString& chosen) const {
    if (chosen.isEmpty()) return;
    const QFileInfo info(chosen);
    const QString folder = kind == folderKind() ? info.absoluteFilePath() : info.absolutePath();
    // Only at its name (platform::OutputFile): the settings are changed in the
    // output file's copy of the file, which then takes its name. Only a help for
    // the next dialog: a file that cannot be written (a link or another user's
    // file there among them) is let be.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    try {
        platform::OutputFile out(m_file, platform::OutputFile::Start::FromTarget);
        out.closeDevice();
        {
            QSettings settings(out.temporaryName(), QSettings::IniFormat);
            settings.beginGroup(QString::fromLatin1(kGroup));
            settings.setValue(kind, folder);
            settings.sync();
            if (settings.status() != QSettings::NoError) return;
        }
        out.commit();
    } catch (const platform::OutputError&) {
    }
}

}  // namespace folium::ui
