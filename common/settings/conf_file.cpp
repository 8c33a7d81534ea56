/*
 * Reads and writes a line-based name=value settings text in UTF-8. parse splits the text into
 * lines, drops blank, comment and nameless lines, and unescapes values. A name repeated in any
 * letter case keeps its first spelling and place, but takes the last value. serialize writes a
 * header comment and then one escaped line per entry. isValidName accepts only names that parse
 * would read back unchanged. escape and unescape are inverses for backslash, line feed and
 * carriage return.
 */
#include "common/settings/conf_file.h"

namespace folium::settings::conf {
namespace {

// "\n" and "\r" become a line feed and a carriage return. Any other escaped character stands for
// itself, so "a\tb" reads as "atb". A backslash at the very end is kept as it is.
QString unescape(QStringView raw) {
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\' || i + 1 == raw.size()) {
            out.append(c);
            continue;
        }
        const QChar next = raw[++i];
        if (next == u'n')
            out.append(u'\n');
        else if (next == u'r')
            out.append(u'\r');
        else
            out.append(next);  // "\\" and any other escaped character stand for themselves
    }
    return out;
}

// Only backslash, LF and CR are escaped, which keeps each value on one line. '=' and '#' need no
// escape, because parse splits at the first '=' and checks for '#' only at the start of a line.
QString escape(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == u'\\')
            out.append(u"\\\\");
        else if (c == u'\n')
            out.append(u"\\n");
        else if (c == u'\r')
            out.append(u"\\r");
        else
            out.append(c);
    }
    return out;
}

}  // namespace

QList<QPair<QString, QString>> parse(const QByteArray& text) {
    QList<QPair<QString, QString>> entries;
    const QString all = QString::fromUtf8(text);
    for (QStringView line : QStringView(all).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);  // written elsewhere with CR LF
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#')) continue;
        // The name is trimmed but the value is not, so "host = db" has the value " db". A value
        // may itself contain '='.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString name = line.left(eq).trimmed().toString();
        if (name.isEmpty()) continue;
        const QString value = unescape(line.mid(eq + 1));
        bool replaced = false;
        // Names are compared without regard to case. Entries never hold two equal names, so at
        // most one entry matches.
        for (auto& e : entries) {
            if (e.first.compare(name, Qt::CaseInsensitive) == 0) {
                e.second = value;  // a repeated name: the last line wins
                replaced = true;
            }
        }
        if (!replaced) entries.append({name, value});
    }
    return entries;
}

QByteArray serialize(const QList<QPair<QString, QString>>& entries) {
    QString out = QStringLiteral(
        "# Connection settings of this machine (UTF-8). One name=value per line;\n"
        "# in values \\\\ is a backslash, \\n a line feed, \\r a carriage return.\n");
    for (const auto& [name, value] : entries) out += name + u'=' + escape(value) + u'\n';
    return out.toUtf8();
}

// Each rule mirrors parse. A name that is empty, has surrounding spaces, contains '=' or a line
// break, or starts with '#' would be dropped, trimmed or split when read back.
bool isValidName(QStringView name) {
    return !name.isEmpty() && name.trimmed() == name && !name.contains(u'=') && !name.contains(u'\n') &&
           !name.contains(u'\r') && !name.startsWith(u'#');
}

}  // namespace folium::settings::conf
