/*
 * Copies text and bytes out of buffers YAZ hands out. byteCount turns the length argument into a
 * byte count, then CopyCString decodes those bytes from GBK while CopyBytes copies them raw.
 */
#include "zoom/c_strings.h"

#include "common/text/gbk.h"
#include "zoom/zoom_error.h"

#include <cstring>

namespace folium::zoom {

namespace {

// Byte count of the copy; -1 means "up to the terminating zero".
qsizetype byteCount(const char* address, qsizetype length, const char* failure) {
    if (length == -1) return qsizetype(std::strlen(address));
    if (length < 0) RaiseZoomError(nullptr, kErrCopy, {QString::fromLatin1(failure)});
    return length;
}

}  // namespace

QString CopyCString(const char* address, qsizetype length) {
    if (!address) return QString();
    const qsizetype n = byteCount(address, length, "Unable to copy string");
    return gbk::decode(QByteArrayView(address, n));
}

QByteArray CopyBytes(const char* address, qsizetype length) {
    if (!address) return QByteArray();
    const qsizetype n = byteCount(address, length, "Unable to copy bytes");
    // The array is zero-filled with one extra byte, so it always ends in 0; length 3 gives a
    // 4-byte array.
    QByteArray bytes(n + 1, '\0');
    if (n > 0) std::memcpy(bytes.data(), address, size_t(n));
    return bytes;
}

}  // namespace folium::zoom
