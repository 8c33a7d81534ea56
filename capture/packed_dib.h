#pragma once
// Packed device-independent bitmaps and the .BMP file around them.
//
// A packed DIB is a 40-byte BITMAPINFOHEADER, its colour table (4 bytes per
// entry) and the pixel rows, bottom row first, each row padded to a multiple
// of 4 bytes. Pictures of 32 bits per pixel carry no colour table; 8-bit
// pictures carry 256 entries. A .BMP file is a 14-byte file header followed
// by the packed DIB, written whole. All numbers are little-endian.

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace folium::capture {

struct BitmapInfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: rows run bottom-up
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;  // 0: none
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

inline constexpr int kInfoHeaderSize = 40;
inline constexpr int kFileHeaderSize = 14;
inline constexpr std::uint16_t kBmpType = 19778;  // "BM"

// Number of colour-table entries: the used-colour count, or when that is 0,
// 2 for 1 bit per pixel, 16 for 4, 256 for 8 and none for more.
int PaletteSize(const BitmapInfoHeader& header);

// Bytes of the pixel rows: ((bits x width + 31) / 32) x 4 x height, one and a
// half times that for a compressed header.
std::uint32_t imageBytes(const BitmapInfoHeader& header);

// The packed DIB of a picture: 8 bits per pixel with a 256-entry table for an
// indexed picture, 32 bits per pixel otherwise. Empty for a null picture.
QByteArray ToPackedDib(const QImage& picture);

// The 14-byte file header for a packed DIB ("BM", file size, two reserved
// zeros, offset of the pixel data). Empty when the block is too short.
QByteArray bmpFileHeader(const QByteArray& packedDib);

// Reads the header at the front of a packed DIB (false when too short).
bool readInfoHeader(const QByteArray& packedDib, BitmapInfoHeader* header);

}  // namespace folium::capture
