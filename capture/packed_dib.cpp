/*
 * Builds and reads packed DIBs and the BMP file header field by field with little-endian stores,
 * so the layout depends on neither struct padding nor the host's byte order. ToPackedDib sizes the
 * block from imageBytes and PaletteSize, then fills the header, the colour table and the bottom-up
 * rows. bmpFileHeader reads that header back to work out the file size and the pixel offset.
 */
#include "capture/packed_dib.h"

#include <QtEndian>

#include <cstring>

namespace folium::capture {

namespace {

void put16(char* at, std::uint16_t v) { qToLittleEndian(v, at); }
void put32(char* at, std::uint32_t v) { qToLittleEndian(v, at); }
std::uint16_t get16(const char* at) { return qFromLittleEndian<std::uint16_t>(at); }
std::uint32_t get32(const char* at) { return qFromLittleEndian<std::uint32_t>(at); }

// The offsets are the byte positions of BITMAPINFOHEADER's fields. Signed fields are stored as
// their two's-complement bits.
void writeInfoHeader(char* at, const BitmapInfoHeader& h)
{
    put32(at + 0, h.size);
    put32(at + 4, std::uint32_t(h.width));
    put32(at + 8, std::uint32_t(h.height));
    put16(at + 12, h.planes);
    put16(at + 14, h.bitCount);
    put32(at + 16, h.compression);
    put32(at + 20, h.sizeImage);
    put32(at + 24, std::uint32_t(h.xPelsPerMeter));
    put32(at + 28, std::uint32_t(h.yPelsPerMeter));
    put32(at + 32, h.clrUsed);
    put32(at + 36, h.clrImportant);
}

}  // namespace

int PaletteSize(const BitmapInfoHeader& header)
{
    // An explicit used-colour count overrides the count implied by the bit depth.
    if (header.clrUsed != 0)
        return int(header.clrUsed);
    switch (header.bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

std::uint32_t imageBytes(const BitmapInfoHeader& header)
{
    // Rows round up to whole 32-bit words. Three pixels at 8 bits give (24 + 31) / 32 = 1 word,
    // which is 4 bytes; at 32 bits they give 3 words, which is 12 bytes. The 64-bit arithmetic
    // keeps the product from overflowing before the final narrowing.
    const std::uint64_t stride = ((std::uint64_t(header.bitCount) * std::uint32_t(header.width) + 31) / 32) * 4;
    // A negative height, meaning top-down rows, counts by its magnitude.
    std::uint64_t bytes = stride * std::uint32_t(header.height < 0 ? -header.height : header.height);
    if (header.compression != 0)
        bytes = bytes * 3 / 2;
    return std::uint32_t(bytes);
}

bool readInfoHeader(const QByteArray& packedDib, BitmapInfoHeader* header)
{
    if (packedDib.size() < kInfoHeaderSize)
        return false;
    const char* p = packedDib.constData();
    header->size = get32(p + 0);
    header->width = std::int32_t(get32(p + 4));
    header->height = std::int32_t(get32(p + 8));
    header->planes = get16(p + 12);
    header->bitCount = get16(p + 14);
    header->compression = get32(p + 16);
    header->sizeImage = get32(p + 20);
    header->xPelsPerMeter = std::int32_t(get32(p + 24));
    header->yPelsPerMeter = std::int32_t(get32(p + 28));
    header->clrUsed = get32(p + 32);
    header->clrImportant = get32(p + 36);
    return true;
}

QByteArray ToPackedDib(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const bool indexed = picture.format() == QImage::Format_Indexed8;
    const QImage image = indexed ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return {};

    BitmapInfoHeader h;
    h.width = image.width();
    h.height = image.height();
    h.bitCount = indexed ? 8 : 32;
    h.sizeImage = imageBytes(h);
    const int entries = PaletteSize(h);
    // An indexed picture has 40 + 4 x 256 = 1064 bytes before its pixels; a 32-bit picture has
    // only the 40-byte header.
    const qsizetype headerBytes = kInfoHeaderSize + 4 * entries;

    // The block starts zeroed, so the padding bytes at the end of each row need no writing.
    QByteArray block(headerBytes + qsizetype(h.sizeImage), '\0');
    char* out = block.data();
    writeInfoHeader(out, h);

    if (indexed) {
        const QList<QRgb> table = image.colorTable();
        for (int i = 0; i < entries; ++i) {
            // Entries beyond the picture's own colour table are written black.
            const QRgb c = i < table.size() ? table[i] : 0;
            char* e = out + kInfoHeaderSize + 4 * i;  // blue, green, red, reserved
            e[0] = char(qBlue(c));
            e[1] = char(qGreen(c));
            e[2] = char(qRed(c));
            e[3] = 0;
        }
    }

    // A non-null picture has a positive height, so this division recovers the padded row length.
    const qsizetype stride = qsizetype(h.sizeImage) / h.height;
    const qsizetype rowBytes = indexed ? image.width() : qsizetype(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) {
        // Row y goes to slot height - 1 - y, so the bottom row is stored first.
        char* row = out + headerBytes + stride * (image.height() - 1 - y);
        if (indexed) {
            std::memcpy(row, image.constScanLine(y), size_t(rowBytes));
        } else {
            const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Each pixel is written as blue, green, red, then a zero byte, in DIB order,
                // whatever QRgb's layout in memory.
                row[4 * x + 0] = char(qBlue(src[x]));
                row[4 * x + 1] = char(qGreen(src[x]));
                row[4 * x + 2] = char(qRed(src[x]));
                row[4 * x + 3] = 0;
            }
        }
    }
    return block;
}

QByteArray bmpFileHeader(const QByteArray& packedDib)
{
    BitmapInfoHeader h;
    if (!readInfoHeader(packedDib, &h))
        return {};
    QByteArray header(kFileHeaderSize, '\0');
    char* p = header.data();
    put16(p + 0, kBmpType);
    put32(p + 2, std::uint32_t(packedDib.size() + kFileHeaderSize));
    put16(p + 6, 0);
    put16(p + 8, 0);
    // The pixels begin after the file header, the info header and the colour table: at byte 14 +
    // 40 = 54 for 32 bits, and at byte 1078 for 8 bits.
    put32(p + 10, std::uint32_t(kInfoHeaderSize + 4 * PaletteSize(h) + kFileHeaderSize));
    return header;
}

}  // namespace folium::capture
