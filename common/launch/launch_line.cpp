/*
 * Turns launch data into the one-line text a started program receives, turns that text back into
 * data, and carries it through the environment. writeLine trims the name fields, escapes each
 * field for the form's separator and joins them; readLine trims the line, splits it at unescaped
 * separators and maps the fields by form, converting the user id only in form A. escapeField and
 * splitFields undo each other, so a field holding the separator or a backslash comes back
 * unchanged.
 */
#include "common/launch/launch_line.h"

#include "common/text/blanks.h"

#include <QProcessEnvironment>
#include <QStringList>

namespace folium::launch {
namespace {

constexpr char16_t kEscape = u'\\';

using text::trimBlanks;

QString escapeField(const QString& field, QChar sep) {
    // A field with neither character is returned as it is, so plain lines stay the plain joined
    // text; otherwise "a,b" with "," becomes "a\,b".
    if (!field.contains(sep) && !field.contains(kEscape)) return field;
    QString out;
    out.reserve(field.size() + 4);
    for (QChar c : field) {
        if (c == sep || c == kEscape) out.append(kEscape);
        out.append(c);
    }
    return out;
}

// Splits at every separator that is not escaped; "\x" stands for x, and a
// backslash at the very end stands for itself.
QStringList splitFields(QStringView line, QChar sep) {
    QStringList fields;
    QString current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // An escape as the last character has nothing to stand for and falls to the last branch,
        // so it is kept.
        if (c == kEscape && i + 1 < line.size()) {
            current.append(line[++i]);
        } else if (c == sep) {
            fields.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last field is appended even when empty: "" gives one empty field and "a," gives two.
    fields.append(current);
    return fields;
}

// A 16-bit whole number, blanks around it allowed.
std::optional<int> toUserId(const QString& text) {
    bool ok = false;
    const int value = trimBlanks(text).toInt(&ok, 10);
    // An empty or non-numeric text fails toInt; "40000" converts but lies outside the 16-bit range
    // and is refused.
    if (!ok || value < -32768 || value > 32767) return std::nullopt;
    return value;
}

}  // namespace

QChar separator(Form form) { return form == Form::A ? QChar(char16_t(29)) : QChar(u','); }

int fieldCount(Form form) { return form == Form::C ? 5 : 6; }

std::optional<Form> formFor(const QString& program) {
    if (program == u"zubo") return Form::A;
    if (program == u"yelk" || program == u"wopa") return Form::B;
    if (program == u"jimu" || program == u"vexa" || program == u"gaxu" || program == u"qiro" ||
        program == u"quillset")
        return Form::C;
    return std::nullopt;
}

QString writeLine(Form form, const LaunchData& data) {
    QStringList fields{trimBlanks(data.loginName), trimBlanks(data.operatorName), data.storedPassword,
                       data.connectString};
    // Form C has no user id field, so its library name is the fifth field, as readLine expects.
    if (form != Form::C) fields.append(QString::number(data.userId));
    fields.append(trimBlanks(data.libraryName));

    const QChar sep = separator(form);
    for (QString& f : fields) f = escapeField(f, sep);
    return fields.join(sep);
}

void toEnvironment(QProcessEnvironment& environment, const QString& line) {
    environment.insert(QString::fromLatin1(kEnvironmentVariable), line);
}

QString fromEnvironment() {
    const QString line = qEnvironmentVariable(kEnvironmentVariable);
    qunsetenv(kEnvironmentVariable);
    return line;
}

ReadResult readLine(Form form, const QString& line) {
    ReadResult r;
    const QString text = trimBlanks(line);
    if (form == Form::A && text.isEmpty()) return r;  // StartLauncher

    const QStringList fields = splitFields(text, separator(form));
    // Fewer fields than the form has are accepted here; the missing ones read as empty through
    // field() and, when required, end in StartLauncher.
    if (fields.size() > fieldCount(form)) {
        r.status = ReadStatus::TooManyFields;
        r.message = QStringLiteral("启动参数错误：字段个数超出范围（应为 %1 个，实为 %2 个）。")
                        .arg(fieldCount(form))
                        .arg(fields.size());
        return r;
    }
    auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };

    r.data.loginName = field(0);
    r.data.operatorName = field(1);
    r.data.storedPassword = field(2);
    r.data.connectString = field(3);
    if (form == Form::C) {
        r.data.libraryName = field(4);
    } else {
        r.data.libraryName = field(5);
        if (form == Form::A) {
            const std::optional<int> id = toUserId(field(4));
            if (!id) {
                r.status = ReadStatus::BadUserId;
                r.message = QStringLiteral("启动参数错误：用户编号不是有效的数字。");
                return r;
            }
            r.data.userId = *id;
        }
    }
    // r.status still holds its default StartLauncher, so an empty required field ends here with
    // that status; the stored password may be empty.
    if (r.data.loginName.isEmpty() || r.data.operatorName.isEmpty() || r.data.connectString.isEmpty() ||
        r.data.libraryName.isEmpty())
        return r;  // StartLauncher
    r.status = ReadStatus::Ok;
    return r;
}

}  // namespace folium::launch
