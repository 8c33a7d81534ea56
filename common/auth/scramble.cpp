#include "common/auth/scramble.h"

#include "common/text/blanks.h"
#include "common/text/gbk.h"

#include <QList>

namespace folium::auth {
namespace {

constexpr char32_t kCodeBase = 0xF0000;  // private-use planes 15 and 16: U+F0000 + code
constexpr qint64 kMaxKeptCode = 0x10FFFF - kCodeBase;

void trimBlanksInPlace(QString& text) { text = text::trimBlanks(text); }

qint64 codeOf(char32_t c) {
    if (c < 0x80) return c;
    if (c >= kCodeBase) return c - kCodeBase;
    const QString s = QString::fromUcs4(&c, 1);
    const QByteArray bytes = gbk::encode(s);  // also turns an escaped byte back into the byte
    if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 2) return static_cast<unsigned char>(bytes[0]) * 256 + static_cast<unsigned char>(bytes[1]);
    return '?';
}

QString characterOf(qint64 code) {
    if (code < 0) return QString(QChar::ReplacementCharacter);
    if (code < 0x80) return QString(QChar(char16_t(code)));
    QByteArray bytes;
    if (code <= 0xFF) {
        bytes.append(char(code));
    } else if (code <= 0xFFFF) {
        bytes.append(char(code >> 8));
        bytes.append(char(code & 0xFF));
    }
    if (!bytes.isEmpty()) {
        const QString s = gbk::decode(bytes);
        // One character that stands for exactly these bytes (an undecodable single
        // byte comes back as gbk's escape character, which is such a character).
        if (s.toUcs4().size() == 1 && gbk::encode(s) == bytes) return s;
    }
    if (code > kMaxKeptCode) return QString(QChar::ReplacementCharacter);
    const char32_t kept = kCodeBase + char32_t(code);
    return QString::fromUcs4(&kept, 1);
}

QString shift(const QString& text, int direction) {
    QString out;
    const QList<uint> chars = text.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) out += characterOf(codeOf(chars[i]) + direction * (i + 1));
    return out;
}

}  // namespace

QString User_jm(QString& text) {
    trimBlanksInPlace(text);
    return shift(text, +1);
}

QString user_pm(QString& text) {
    trimBlanksInPlace(text);
    return shift(text, -1);
}

}  // namespace folium::auth
