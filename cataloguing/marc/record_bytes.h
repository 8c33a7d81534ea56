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
