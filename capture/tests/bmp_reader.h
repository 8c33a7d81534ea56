/*
 * Wraps the raw bytes of a .BMP file and reads each header field at its fixed offset as a
 * little-endian integer, plus single pixels of a 32-bit picture. read leaves the bytes empty if
 * the file cannot be opened.
 */
#pragma once
// Reads back a .BMP file field by field, independently of the writer.

#include <QByteArray>
#include <QFile>
#include <QRgb>
#include <QString>
#include <QtEndian>

#include <cstdint>

namespace folium::capture::testing {

struct BmpFile {
    QByteArray bytes;

    static BmpFile read(const QString& path)
    {
        QFile f(path);
        BmpFile b;
        if (f.open(QIODevice::ReadOnly))
            b.bytes = f.readAll();
        return b;
    }
    std::uint16_t u16(int at) const { return qFromLittleEndian<std::uint16_t>(bytes.constData() + at); }
    std::uint32_t u32(int at) const { return qFromLittleEndian<std::uint32_t>(bytes.constData() + at); }
    std::int32_t i32(int at) const { return qFromLittleEndian<std::int32_t>(bytes.constData() + at); }

    // Offsets 0 to 13 are the file header; the info header starts at 14.
    std::uint16_t type() const { return u16(0); }
    std::uint32_t fileSize() const { return u32(2); }
    std::uint16_t reserved1() const { return u16(6); }
    std::uint16_t reserved2() const { return u16(8); }
    std::uint32_t dataOffset() const { return u32(10); }
    std::uint32_t headerSize() const { return u32(14); }
    std::int32_t width() const { return i32(18); }
    std::int32_t height() const { return i32(22); }
    std::uint16_t planes() const { return u16(26); }
    std::uint16_t bitCount() const { return u16(28); }
    std::uint32_t compression() const { return u32(30); }
    std::uint32_t sizeImage() const { return u32(34); }
    std::uint32_t clrUsed() const { return u32(46); }

    // Pixel (x, y) of a 32-bit file, y counted from the top of the picture.
    QRgb pixel32(int x, int y) const
    {
        // Rows are stored bottom-up, so picture row y is file row height - 1 - y: with height 5, y
        // 0 is the last row in the file. Each 32-bit pixel is stored as blue, green, red, then an
        // unused byte.
        const int row = height() - 1 - y;
        const char* p = bytes.constData() + dataOffset() + (row * width() + x) * 4;
        return qRgb(std::uint8_t(p[2]), std::uint8_t(p[1]), std::uint8_t(p[0]));
    }
};

}  // namespace folium::capture::testing
