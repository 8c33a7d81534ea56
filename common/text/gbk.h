#pragma once
// Text in the Chinese code page (GBK, code page 936).
//
// Records, lengths and peers all speak GBK bytes, while the programs hold text
// as Unicode. Decoding never loses a byte: a byte that does not form a GBK
// character is kept as one private-use character (U+F780 + its value - 0x80),
// and encoding turns that character back into the very same byte, so bytes read
// and written back are the bytes that came in.
//
// The conversion runs on two tables filled once from the system's converter
// (iconv, CP936): every two-byte character and its Unicode value. GBK maps
// each of its characters to one Unicode character of its own, so
// encode(decode(bytes)) == bytes for any bytes.

#include <QByteArray>
#include <QString>

namespace folium::gbk {

// Unicode -> GBK bytes. A character GBK cannot hold becomes '?'.
QByteArray encode(QStringView text);

// GBK bytes -> Unicode, lossless (see above).
QString decode(QByteArrayView bytes);

// Sets `out` to the text of `bytes`, reusing its buffer when it can.
void decodeInto(QByteArrayView bytes, QString& out);

// Writes the GBK bytes of `text` at `out`, which has room for 2 * text.size()
// bytes; returns how many were written.
qsizetype encodeTo(QStringView text, char* out);

// Number of GBK bytes `text` takes: ISO 2709 lengths are counted this way.
qsizetype byteLength(QStringView text);

// The character that stands for an undecodable byte, and the reverse test.
constexpr char16_t kEscapeBase = 0xF700;  // byte b (>= 0x80) -> kEscapeBase + b
inline bool isEscapedByte(QChar c) { return c.unicode() >= 0xF780 && c.unicode() <= 0xF7FF; }

}  // namespace folium::gbk
