/*
 * Tests the .BMP side of the capture code. It checks the palette and image size arithmetic of
 * PackedDib, and the byte layout that CDibImage and writeBmpFile produce, read through BmpFile and
 * through QImage. It also covers the failure cases of saving, the save dialog for a null name,
 * cropping with CopyRect, in-place reuse by CreateFromDib, and refusal to write over a name
 * another user planted.
 */
#include "bmp_reader.h"
#include "capture/dib_image.h"
#include "capture/packed_dib.h"
#include "capture/profile_file.h"
#include "capture/test_source.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/testing/planted_name.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace folium::capture;
using folium::capture::testing::BmpFile;
using folium::platform::testing::PlantedName;

namespace {

TEST(PackedDib, PaletteSizeFollowsTheUsedColoursOrTheBitsPerPixel)
{
    struct Case { std::uint16_t bits; std::uint32_t used; int entries; };
    // Each case is bits, clrUsed and expected entries. With clrUsed 0, fewer than 16 bits give
    // 2^bits entries and 16 or more give none; a nonzero clrUsed is taken as is, even for 24 bits.
    const Case cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {16, 0, 0}, {24, 0, 0}, {32, 0, 0}, {8, 17, 17}, {24, 3, 3}};
    for (const Case& c : cases) {
        BitmapInfoHeader h;
        h.bitCount = c.bits;
        h.clrUsed = c.used;
        EXPECT_EQ(PaletteSize(h), c.entries) << c.bits << " bits, " << c.used << " used";
    }
}

TEST(PackedDib, ImageBytesPadRowsToFourBytesAndGrowByHalfWhenCompressed)
{
    BitmapInfoHeader h;
    h.width = 3;
    h.height = 2;
    h.bitCount = 24;
    EXPECT_EQ(imageBytes(h), 24u);  // 9 bytes a row padded to 12
    h.bitCount = 8;
    // With 8 bits, 3 bytes a row are padded to 4, and 2 rows give 8.
    EXPECT_EQ(imageBytes(h), 8u);
    h.compression = 1;
    // When compressed, 8 grows by half to 12.
    EXPECT_EQ(imageBytes(h), 12u);
}

class BmpWriting : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(BmpWriting, A24BitFrameIsWrittenWith32BitsNoColourTableAndBottomUpRows)
{
    // A width of 7 makes the 24-bit source rows 21 bytes long, not a multiple of four, while the
    // 32-bit file needs no padding.
    const QImage known = TestSource::knownFrame(QSize(7, 5), 3);
    CDibImage dib;
    ASSERT_TRUE(dib.CreateFromDib(known.convertToFormat(QImage::Format_RGB888)));
    ASSERT_TRUE(dib.SaveBmp(path("a.bmp")));

    const BmpFile f = BmpFile::read(path("a.bmp"));
    // 54 bytes of headers (14 + 40), then 4 bytes a pixel: 194 bytes in all.
    ASSERT_EQ(f.bytes.size(), 54 + 4 * 7 * 5);
    // 19778 is 'B' plus 'M' times 256, the little-endian reading of the two letters checked next.
    EXPECT_EQ(f.type(), 19778);
    EXPECT_EQ(f.bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(f.fileSize(), std::uint32_t(f.bytes.size()));
    EXPECT_EQ(f.reserved1(), 0);
    EXPECT_EQ(f.reserved2(), 0);
    EXPECT_EQ(f.dataOffset(), 54u);
    EXPECT_EQ(f.headerSize(), 40u);
    EXPECT_EQ(f.width(), 7);
    EXPECT_EQ(f.height(), 5);  // positive: bottom-up
    EXPECT_EQ(f.planes(), 1);
    EXPECT_EQ(f.bitCount(), 32);
    EXPECT_EQ(f.compression(), 0u);
    EXPECT_EQ(f.sizeImage(), 4u * 7 * 5);
    EXPECT_EQ(f.clrUsed(), 0u);
    // The first row in the file is the bottom row of the picture.
    const char* first = f.bytes.constData() + 54;
    // File bytes are blue, green, red, so they are swapped back to compare with the picture's
    // bottom-left pixel.
    EXPECT_EQ(qRgb(std::uint8_t(first[2]), std::uint8_t(first[1]), std::uint8_t(first[0])), known.pixel(0, 4));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(f.pixel32(x, y), known.pixel(x, y)) << x << "," << y;

    // Any reader of .BMP files takes it back as the same picture.
    const QImage back(path("a.bmp"));
    ASSERT_EQ(back.size(), known.size());
    // Comparing after conversion to RGB32 ignores whatever format QImage picks when loading.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), known);
}

TEST_F(BmpWriting, AnIndexedPictureCarries256EntriesAndPaddedRows)
{
    // A width of 5 gives 5-byte rows, padded to 8 in the file.
    QImage indexed(5, 2, QImage::Format_Indexed8);
    QList<QRgb> table;
    // Entry i is rgb(i, 255 - i, i / 2), so entry 200 is rgb(200, 55, 100).
    for (int i = 0; i < 256; ++i)
        table << qRgb(i, 255 - i, i / 2);
    indexed.setColorTable(table);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            indexed.setPixel(x, y, 10 * y + x);
    ASSERT_TRUE(writeBmpFile(indexed, path("i.bmp")));

    const BmpFile f = BmpFile::read(path("i.bmp"));
    // 54 bytes of headers plus 256 entries of 4 bytes gives 1078.
    EXPECT_EQ(f.dataOffset(), 1078u);
    EXPECT_EQ(f.bitCount(), 8);
    EXPECT_EQ(f.sizeImage(), 16u);  // 5 bytes a row padded to 8
    EXPECT_EQ(f.bytes.size(), 1078 + 16);
    EXPECT_EQ(f.fileSize(), std::uint32_t(f.bytes.size()));
    // Colour entry 200: blue, green, red, 0.
    const char* e = f.bytes.constData() + 54 + 4 * 200;
    EXPECT_EQ(std::uint8_t(e[0]), 100);
    EXPECT_EQ(std::uint8_t(e[1]), 55);
    EXPECT_EQ(std::uint8_t(e[2]), 200);
    EXPECT_EQ(std::uint8_t(f.bytes[1078]), 10);      // bottom row first
    EXPECT_EQ(std::uint8_t(f.bytes[1078 + 8]), 0);   // then the top row
    // Pixel (4, 1) has index 14.
    EXPECT_EQ(QImage(path("i.bmp")).pixel(4, 1), table[14]);
}

TEST_F(BmpWriting, AWriteThatCannotBeMadeIsFalseAndLeavesNoFile)
{
    CDibImage dib;
    EXPECT_FALSE(dib.SaveBmp(path("empty.bmp")));  // no bitmap yet
    EXPECT_FALSE(QFileInfo::exists(path("empty.bmp")));

    ASSERT_TRUE(dib.CreateFromDib(TestSource::knownFrame(QSize(4, 4), 0)));
    const QString missing = path("no/such/folder/x.bmp");
    EXPECT_FALSE(dib.SaveBmp(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    // The failed save must not create the missing folders either.
    EXPECT_FALSE(QDir(path("no")).exists());
    EXPECT_FALSE(dib.SaveBmp(QStringLiteral("")));  // an empty (not null) name

    // A folder standing where the file should go.
    QDir(dir.path()).mkdir(QStringLiteral("taken.bmp"));
    EXPECT_FALSE(dib.SaveBmp(path("taken.bmp")));
    EXPECT_TRUE(QFileInfo(path("taken.bmp")).isDir());
}

TEST_F(BmpWriting, ANullFileNameAsksForOneThroughTheSaveDialog)
{
    folium::ui::ScriptedDialogs script;
    folium::ui::DialogsScope scope(script);
    CDibImage dib;
    ASSERT_TRUE(dib.CreateFromDib(TestSource::knownFrame(QSize(4, 3), 0)));

    // No file answer has been scripted yet, so the dialog counts as cancelled.
    EXPECT_FALSE(dib.SaveBmp(QString()));  // cancelled
    script.answerFile(path("chosen.bmp"));
    EXPECT_TRUE(dib.SaveBmp(QString()));
    EXPECT_TRUE(QFileInfo::exists(path("chosen.bmp")));

    const auto asked = script.asked(folium::ui::DialogKind::SaveFile);
    // Both calls, the cancelled one and the answered one, asked for a file.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].file.filter, QStringLiteral("Image files (*.BMP)|*.BMP"));
    EXPECT_EQ(asked[0].file.defaultSuffix, QStringLiteral("BMP"));
}

TEST(DibImage, CopyRectIsNeitherNormalisedNorClipped)
{
    const QImage known = TestSource::knownFrame(QSize(40, 30), 0);
    CDibImage frame;
    ASSERT_TRUE(frame.CreateFromDib(known));

    CDibImage part;
    // TrackRect is left, top, right, bottom: 15 - 5 by 10 - 6 gives 10 by 4.
    ASSERT_TRUE(frame.CopyRect(part, TrackRect{5, 6, 15, 10}));
    EXPECT_EQ(part.GetSize(), QSize(10, 4));
    EXPECT_EQ(part.image(), known.copy(5, 6, 10, 4));

    // Larger than the frame: the rectangle's full size, white beyond the frame.
    ASSERT_TRUE(frame.CopyRect(part, TrackRect{-10, -5, 60, 40}));
    EXPECT_EQ(part.GetSize(), QSize(70, 45));
    EXPECT_EQ(part.image().pixel(10, 5), known.pixel(0, 0));
    EXPECT_EQ(part.image().pixel(49, 34), known.pixel(39, 29));
    EXPECT_EQ(part.image().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(part.image().pixel(69, 44), qRgb(255, 255, 255));

    // Inside out or without area: no bitmap.
    EXPECT_FALSE(frame.CopyRect(part, TrackRect{15, 6, 5, 10}));
    EXPECT_FALSE(frame.CopyRect(part, TrackRect{5, 6, 5, 10}));

    // From an empty bitmap: a white bitmap of the rectangle's size.
    CDibImage none;
    ASSERT_TRUE(none.CopyRect(part, TrackRect{0, 0, 3, 2}));
    EXPECT_EQ(part.GetSize(), QSize(3, 2));
    EXPECT_EQ(part.image().pixel(2, 1), qRgb(255, 255, 255));
}

TEST(DibImage, AFrameOfTheSameSizeIsCopiedIntoTheBitmapInPlace)
{
    CDibImage dib;
    EXPECT_FALSE(dib.CreateFromDib(QImage()));
    EXPECT_EQ(dib.GetSize(), QSize(0, 0));
    ASSERT_TRUE(dib.CreateFromDib(TestSource::knownFrame(QSize(8, 6), 0)));
    // The pixel buffer address is kept to check that a same-size frame reuses it.
    const uchar* bits = dib.image().constBits();
    ASSERT_TRUE(dib.CreateFromDib(TestSource::knownFrame(QSize(8, 6), 5)));
    EXPECT_EQ(dib.image().constBits(), bits);
    EXPECT_EQ(dib.image(), TestSource::knownFrame(QSize(8, 6), 5));
    // A different size replaces the buffer.
    ASSERT_TRUE(dib.CreateFromDib(TestSource::knownFrame(QSize(4, 6), 1)));
    EXPECT_EQ(dib.GetSize(), QSize(4, 6));

    // Not while it is being drawn on.
    ASSERT_NE(dib.GetMemDC(), nullptr);
    EXPECT_FALSE(dib.CreateFromDib(TestSource::knownFrame(QSize(4, 6), 2)));
    dib.ReleaseMemDC();
    EXPECT_TRUE(dib.CreateFromDib(TestSource::knownFrame(QSize(4, 6), 2)));
}

// The files the control writes (the picture, its profile) only at their names: a
// symbolic link another user put there, or his file, is refused (false) and left
// as it was with the file the link points to.
TEST(CaptureFiles, WhatAnotherUserPutAtTheNameIsRefusedAndKept)
{
    QTemporaryDir dir;
    // Each case pairs a label and a target path with the write under test.
    const struct {
        const char* what;
        QString path;
        std::function<bool(const QString&)> write;
    } cases[] = {
        {"the picture", dir.filePath(QStringLiteral("sys.tmp")),
         [](const QString& path) { return writeBmpFile(TestSource::knownFrame(QSize(4, 3), 0), path); }},
        {"the profile", dir.filePath(QStringLiteral("folium/encrypt.ini")),
         [](const QString& path) { return writeCropRect(TrackRect{1, 2, 3, 4}, path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlantedName planted(c.path);
        for (const PlantedName::Kind kind : PlantedName::kKinds) {
            SCOPED_TRACE(PlantedName::name(kind));
            // A failed plant is accepted only for OthersFile; every other kind must be made.
            if (!planted.plant(kind)) {
                ASSERT_EQ(kind, PlantedName::Kind::OthersFile) << "no link made";
                continue;  // another user's file needs root
            }
            EXPECT_FALSE(c.write(c.path));
            EXPECT_TRUE(planted.unchanged());
        }
        // With the planted thing cleared, the same write must succeed, which shows the refusals do
        // not come from the path itself.
        planted.clear();
        EXPECT_TRUE(c.write(c.path));  // a name of his own is written
    }
}

}  // namespace
