#include "common/text/gbk.h"

#include <QList>
#include <iconv.h>
#include <gtest/gtest.h>

using namespace folium;

TEST(Gbk, CountsChineseAsTwoBytes) {
    EXPECT_EQ(gbk::byteLength(u"中文"), 4);
    EXPECT_EQ(gbk::byteLength(u"ab中c"), 5);
    EXPECT_EQ(gbk::byteLength(u""), 0);
    EXPECT_EQ(gbk::encode(u"中文"), QByteArray("\xD6\xD0\xCE\xC4"));
}

TEST(Gbk, DecodesKnownBytes) {
    EXPECT_EQ(gbk::decode(QByteArray("\xD6\xD0\xCE\xC4" "abc")), QString::fromUtf16(u"中文abc"));
    EXPECT_EQ(gbk::decode(QByteArray("\x1E\x1F\x1D")), QString::fromUtf16(u"\x1E\x1F\x1D"));
    // A single byte above 0x7F (the euro sign, a stray 0xFF) before a character whose
    // second byte lies in the ASCII range: that character is still read whole.
    EXPECT_EQ(gbk::decode(QByteArray("\x80\xD6\x41")), QString::fromUtf16(u"\u20AC\u8AE5"));
    EXPECT_EQ(gbk::decode(QByteArray("\xFF\xD6\x41" "b")), QString(QChar(0xF7FF)) + QString::fromUtf16(u"\u8AE5b"));
}

TEST(Gbk, UndecodableBytesSurviveRoundTrip) {
    const QList<QByteArray> cases = {
        QByteArray("\xFF"),                      // never a GBK byte
        QByteArray("\xAA\xA1"),                  // user-defined area
        QByteArray("a\xD6"),                     // lead byte cut off at the end
        QByteArray("\xD6" "a\xCE\xC4"),          // lead byte followed by ASCII
        QByteArray("\x81\x30\xD6\xD0\xFE\xFF"),  // mixture
    };
    for (const QByteArray& bytes : cases) {
        const QString text = gbk::decode(bytes);
        EXPECT_EQ(gbk::encode(text), bytes) << bytes.toHex().constData();
        EXPECT_EQ(gbk::byteLength(text), bytes.size()) << bytes.toHex().constData();
    }
}

TEST(Gbk, UnmappableCharacterBecomesQuestionMark) {
    EXPECT_EQ(gbk::encode(u"a\U0001F600b"), QByteArray("a?b"));
    EXPECT_EQ(gbk::encode(u"\u0E01"), QByteArray("?"));  // Thai: not in GBK
    // A lone surrogate is one '?'; the character after it is kept.
    EXPECT_EQ(gbk::encode(QStringView(u"\xD800\u4E2Dz", 3)), QByteArray("?\xD6\xD0z"));
    EXPECT_EQ(gbk::encode(QStringView(u"a\xDC00\u4E2D", 3)), QByteArray("a?\xD6\xD0"));
}

TEST(Gbk, EveryTwoBytesSurviveRoundTrip) {
    // Any lead byte with any byte after it, alone and between ASCII letters.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const QByteArray pair{char(lead), char(trail)};
            for (const QByteArray& bytes : {pair, "a" + pair + "b", pair + "\xD6"}) {
                const QString text = gbk::decode(bytes);
                ASSERT_EQ(gbk::encode(text), bytes) << bytes.toHex().constData();
                ASSERT_EQ(gbk::byteLength(text), bytes.size()) << bytes.toHex().constData();
            }
        }
    }
}

TEST(Gbk, EncodesEveryCharacterAsTheSystemConverterDoes) {
    iconv_t cd = iconv_open("CP936", "UTF-16LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int u = 0x80; u <= 0xFFFF; ++u) {
        if (QChar::isSurrogate(char16_t(u)) || gbk::isEscapedByte(QChar(char16_t(u)))) continue;
        char16_t in = char16_t(u);
        char out[8];
        char* ip = reinterpret_cast<char*>(&in);
        char* op = out;
        size_t inLeft = 2, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool ok = iconv(cd, &ip, &inLeft, &op, &outLeft) != size_t(-1);
        const QByteArray expected = ok ? QByteArray(out, op - out) : QByteArray("?");
        const QString text{QChar(char16_t(u))};
        ASSERT_EQ(gbk::encode(text), expected) << std::hex << u;
        ASSERT_EQ(gbk::byteLength(text), expected.size()) << std::hex << u;
        if (ok) {
            ASSERT_EQ(gbk::decode(expected), text) << std::hex << u;
        }
    }
    iconv_close(cd);
}
