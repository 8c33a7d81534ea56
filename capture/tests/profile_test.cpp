/*
 * Tests reading and writing the crop rectangle in an INI profile, and where that profile lives.
 * The fixture writes raw bytes before a read and reads them back after a write, so each test
 * checks both the parsed rectangle and the exact text on disk.
 */
#include "capture/profile_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folium::capture;

namespace {

// A fresh QTemporaryDir per test, removed when the test ends, so no profile carries over from one
// test to the next.
class Profile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("encrypt.ini")); }
    void write(const QByteArray& text) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray text() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Profile, AMissingFileSectionOrKeyReadsAsZero)
{
    EXPECT_EQ(readCropRect(path()), TrackRect{});
    write("[Other]\nLEFT=5\n[Capture Setting]\nTOP=7\n");
    EXPECT_EQ(readCropRect(path()), (TrackRect{0, 7, 0, 0}));
}

TEST_F(Profile, TheRectangleIsWrittenInItsSectionAndReadBack)
{
    ASSERT_TRUE(writeCropRect(TrackRect{12, 34, 256, 198}, path()));
    // Keys are written LEFT, RIGHT, TOP, BOTTOM, not in the struct's order, under a section that
    // is made when the file has none.
    EXPECT_EQ(text(), QByteArray("[Capture Setting]\nLEFT=12\nRIGHT=256\nTOP=34\nBOTTOM=198\n"));
    EXPECT_EQ(readCropRect(path()), (TrackRect{12, 34, 256, 198}));

    // Rewritten in place; an inside-out rectangle is kept as it is.
    ASSERT_TRUE(writeCropRect(TrackRect{-3, 40, -20, 10}, path()));
    EXPECT_EQ(readCropRect(path()), (TrackRect{-3, 40, -20, 10}));
    EXPECT_EQ(text().count("LEFT="), 1);
}

TEST_F(Profile, OtherSectionsAndKeysAreKeptAndNamesMatchRegardlessOfCase)
{
    write("; notes\n[General]\nname=x\n\n[capture setting]\nleft=1\nExtra=yes\n\n[Later]\nTOP=99\n");
    EXPECT_EQ(readCropRect(path()), (TrackRect{1, 0, 0, 0}));
    ASSERT_TRUE(writeCropRect(TrackRect{2, 3, 4, 5}, path()));
    // The lower-case header stays and left is rewritten in place as LEFT. The missing keys follow
    // the section's last key, before its blank line, and TOP in [Later] is untouched.
    EXPECT_EQ(text(), QByteArray("; notes\n[General]\nname=x\n\n[capture setting]\nLEFT=2\nExtra=yes\n"
                                 "RIGHT=4\nTOP=3\nBOTTOM=5\n\n[Later]\nTOP=99\n"));
    EXPECT_EQ(readCropRect(path()), (TrackRect{2, 3, 4, 5}));
}

TEST_F(Profile, ValuesAreReadAsTheirLeadingWholeNumber)
{
    write("[Capture Setting]\nLEFT = 12px\nTOP=-8\nRIGHT=abc\nBOTTOM=\n");
    EXPECT_EQ(readCropRect(path()), (TrackRect{12, -8, 0, 0}));
}

TEST_F(Profile, TheFileLivesInTheUsersConfigurationFolder)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // profilePath reads XDG_CONFIG_HOME when it is called; EXPECT does not return early, so the
    // restore below always runs.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(profilePath(), dir.filePath(QStringLiteral("folium/encrypt.ini")));
    EXPECT_TRUE(writeCropRect(TrackRect{1, 2, 3, 4}));  // makes the folder
    EXPECT_EQ(readCropRect(), (TrackRect{1, 2, 3, 4}));
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(Profile, AProfileThatCannotBeWrittenIsReportedAndLeftAlone)
{
    write("plain file");
    // The folder cannot be made below a plain file, so the write fails and leaves that file's
    // bytes alone.
    EXPECT_FALSE(writeCropRect(TrackRect{1, 2, 3, 4}, path() + QStringLiteral("/below/encrypt.ini")));
    EXPECT_EQ(text(), QByteArray("plain file"));
}

}  // namespace
