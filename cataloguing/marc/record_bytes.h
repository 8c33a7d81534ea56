#pragma once
// Small byte helpers shared by the record reader and writer (not installed API).

#include "common/text/gbk.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>

namespace folium::marc::detail {

// Empties `out` and keeps its buffer.
inline void blank(QString& out) {
    if (out.isEmpty()) return;
    if (out.isDetached())
        out.resize(0);
    else
        out = QString();
}

// Room for exactly n > 0 characters in `out`, its own buffer reused (no
// call into the string when the size is already right).
inline char16_t* sized(QString& out, qsizetype n) {
    QString::DataPointer& d = out.data_ptr();
    if (d.size != n || d.needsDetach()) out.resize(n);
    return d.data();
}

// GBK bytes -> text.
inline QString decode(QByteArrayView bytes) { return gbk::decode(bytes); }

// Sets `out` to the text of the bytes, reusing its buffer when it can: the
// reader fills the same table record after record.
inline void assignDecoded(QString& out, QByteArrayView bytes) { gbk::decodeInto(bytes, out); }

// Sets `out` to one character per byte: ASCII as it is, any other byte kept
// as the character that stands for it. For the parts of a record that are
// counted in bytes (leader, tags, indicators, subfield codes), so that they
// keep their width and are written back as they came.
inline void assignBytes(QString& out, QByteArrayView bytes) {
    if (bytes.isEmpty()) {
        blank(out);
        return;
    }
    char16_t* p = sized(out, bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *p++ = b < 0x80 ? char16_t(b) : char16_t(gbk::kEscapeBase + b);
    }
}

// Sets `out` to the decimal digits of n >= 0, reusing its buffer.
inline void assignNumber(QString& out, int n) {
    char buf[12];
    int len = 0;
    do {
        buf[len++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    char16_t* p = sized(out, len);
    while (len > 0) *p++ = char16_t(buf[--len]);
}

inline QByteArray encode(QStringView text) { return gbk::encode(text); }

// Bytes from `pos`, at most `len`, clipped to the text (never out of range).
inline QByteArrayView mid(QByteArrayView s, qsizetype pos, qsizetype len) {
    if (pos < 0 || pos >= s.size() || len <= 0) return {};
    return s.sliced(pos, std::min(len, s.size() - pos));
}

}  // namespace folium::marc::detail
