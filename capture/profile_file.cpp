/*
 * Reads an INI file into a list of lines, edits that list in place and writes every line back, so
 * comments, blank lines and other keys survive a save. Each lookup scans the lines again.
 * findSection finds the first matching header, sectionEnd finds the next header, and findKey finds
 * the first matching key between them. readCropRect and writeCropRect build on these to store four
 * integers under one section.
 */
#include "capture/profile_file.h"

#include "common/platform/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace folium::capture {

namespace {

bool isSectionLine(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    // After trimming, a header starts with '[' and has a ']' somewhere. Its name is the trimmed
    // text between '[' and the first ']', so "[ Capture Setting ]x" names "Capture Setting".
    if (!t.startsWith(u'[') || !t.contains(u']'))
        return false;
    if (name)
        *name = t.mid(1, t.indexOf(u']') - 1).trimmed();
    return true;
}

bool keyOf(const QString& line, QString* key, QString* value)
{
    // The split is at the first '=', so a value may itself contain '='.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return true;
}

}  // namespace

QString profilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("folium/encrypt.ini"));
}

ProfileFile::ProfileFile(const QString& path) : path_(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    // Carriage returns are dropped, so CRLF files read the same as LF files. Trailing empty lines
    // are removed, including the one that split leaves after a final newline, so each save does
    // not add a blank line.
    lines_ = text.split(u'\n');
    for (QString& l : lines_)
        if (l.endsWith(u'\r'))
            l.chop(1);
    while (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}

int ProfileFile::findSection(const QString& section) const
{
    QString name;
    for (int i = 0; i < lines_.size(); ++i)
        if (isSectionLine(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ProfileFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < lines_.size() && !isSectionLine(lines_[i]))
        ++i;
    return i;
}

int ProfileFile::findKey(int sectionLine, const QString& key) const
{
    const int end = sectionEnd(sectionLine);
    QString k, v;
    for (int i = sectionLine + 1; i < end; ++i)
        if (!lines_[i].trimmed().startsWith(u';') && keyOf(lines_[i], &k, &v)
            && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<QString> ProfileFile::value(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    if (s < 0)
        return std::nullopt;
    const int line = findKey(s, key);
    if (line < 0)
        return std::nullopt;
    QString k, v;
    keyOf(lines_[line], &k, &v);
    return v;
}

int ProfileFile::intValue(const QString& section, const QString& key, int fallback) const
{
    const auto v = value(section, key);
    if (!v)
        return fallback;
    qsizetype n = 0;
    // Only one sign and ASCII digits are kept, so "12px" gives 12. "px", a lone "-" or an empty
    // value leave nothing toInt accepts, and the fallback is returned.
    if (n < v->size() && (v->at(n) == u'-' || v->at(n) == u'+'))
        ++n;
    while (n < v->size() && v->at(n).isDigit() && v->at(n).unicode() < 128)
        ++n;
    bool ok = false;
    const int number = v->left(n).toInt(&ok);
    return ok ? number : fallback;
}

void ProfileFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + u'=' + value;
    int s = findSection(section);
    if (s < 0) {
        // A missing section is appended, with its key, at the end of the file.
        lines_ << u'[' + section + u']' << line;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        lines_[k] = line;
        return;
    }
    // After the section's last value line, before any blank lines that part it
    // from the next section.
    int at = sectionEnd(s);
    while (at > s + 1 && lines_[at - 1].trimmed().isEmpty())
        --at;
    lines_.insert(at, line);
}

bool ProfileFile::save() const
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QByteArray bytes;
    for (const QString& l : lines_)
        bytes += l.toUtf8() + '\n';
    try {
        platform::OutputFile file(path_);
        file.write(bytes);
        file.commit();
    } catch (const platform::OutputError&) {
        return false;
    }
    return true;
}

TrackRect readCropRect(const QString& path)
{
    // Each key that is missing or not a number reads as 0.
    const ProfileFile profile(path);
    const QString section = QString::fromLatin1(kProfileSection);
    TrackRect r;
    r.left = profile.intValue(section, QStringLiteral("LEFT"));
    r.top = profile.intValue(section, QStringLiteral("TOP"));
    r.right = profile.intValue(section, QStringLiteral("RIGHT"));
    r.bottom = profile.intValue(section, QStringLiteral("BOTTOM"));
    return r;
}

bool writeCropRect(const TrackRect& rect, const QString& path)
{
    ProfileFile profile(path);
    const QString section = QString::fromLatin1(kProfileSection);
    profile.setValue(section, QStringLiteral("LEFT"), QString::number(rect.left));
    profile.setValue(section, QStringLiteral("RIGHT"), QString::number(rect.right));
    profile.setValue(section, QStringLiteral("TOP"), QString::number(rect.top));
    profile.setValue(section, QStringLiteral("BOTTOM"), QString::number(rect.bottom));
    return profile.save();
}

}  // namespace folium::capture
