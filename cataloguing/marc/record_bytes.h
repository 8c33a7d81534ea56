#pragma once
// Small byte helpers shared by the record reader and writer (not installed API).

#include "text/gbk.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace folium::marc::detail {

inline bool isAscii(QByteArrayView bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

inline bool isAscii(QStringView text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// GBK bytes -> text (ASCII without the converter).
inline QString decode(QByteArrayView bytes) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes.data(), bytes.size());
    return gbk::decode(bytes);
}

// GBK bytes of `text`: ASCII, kept bytes and the unified ideographs (all of
// which GBK holds, two bytes each) are counted directly, anything else by
// encoding.
inline qsizetype byteCount(QStringView text) {
    qsizetype n = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || gbk::isEscapedByte(c))
            n += 1;
        else if (u >= 0x4E00 && u <= 0x9FA5)
            n += 2;
        else
            return gbk::byteLength(text);
    }
    return n;
}

// Sets `out` to the text of the bytes, reusing its buffer when it can: the
// reader fills the same table record after record.
inline void assignDecoded(QString& out, QByteArrayView bytes) {
    if (!isAscii(bytes)) {
        out = gbk::decode(bytes);
        return;
    }
    out.resize(bytes.size());
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    for (char c : bytes) *p++ = char16_t(c);
}

// Sets `out` to the decimal digits of n >= 0, reusing its buffer.
inline void assignNumber(QString& out, int n) {
    char buf[12];
    int len = 0;
    do {
        buf[len++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    out.resize(len);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    while (len > 0) *p++ = char16_t(buf[--len]);
}

// Empties `out` and keeps its buffer.
inline void blank(QString& out) {
    if (out.isEmpty()) return;
    if (out.isDetached())
        out.resize(0);
    else
        out = QString();
}

// Appends the GBK bytes of `text`.
inline void appendEncoded(QByteArray& out, QStringView text) {
    if (isAscii(text)) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char* p = out.data() + at;
        for (QChar c : text) *p++ = char(c.unicode());
    } else {
        out += gbk::encode(text);
    }
}

inline QByteArray encode(QStringView text) {
    QByteArray out;
    appendEncoded(out, text);
    return out;
}

// Bytes from `pos`, at most `len`, clipped to the text (never out of range).
inline QByteArrayView mid(QByteArrayView s, qsizetype pos, qsizetype len) {
    if (pos < 0 || pos >= s.size() || len <= 0) return {};
    return s.sliced(pos, std::min(len, s.size() - pos));
}

}  // namespace folium::marc::detail
