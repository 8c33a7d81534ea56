#pragma once
// Copies of the C strings and byte buffers that YAZ hands out.

#include <QByteArray>
#include <QString>

namespace folium::zoom {

// The text held at `address`: `length` bytes (zero bytes included), or with
// length -1 the bytes up to the terminating zero, decoded from GBK (lossless).
// A null address gives "". Any other negative length raises error 180.
QString CopyCString(const char* address, qsizetype length);

// The bytes held at `address` (length as for CopyCString) as an array indexed
// from 0 to the byte count inclusive: one element more than was copied, the
// last one 0. A null address gives a null (unallocated) array.
QByteArray CopyBytes(const char* address, qsizetype length);

}  // namespace folium::zoom
