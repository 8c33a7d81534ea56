#include "common/auth/scramble.h"

#include "common/text/gbk.h"

#include <gtest/gtest.h>

using namespace folium;
using folium::auth::User_jm;
using folium::auth::user_pm;

namespace {
QString u(const char16_t* s) { return QString::fromUtf16(s); }
}  // namespace

TEST(Scramble, KnownValuesBothWays) {
    struct Case {
        QString plain, trimmed, scrambled;
    };
    const Case cases[] = {
        {"abc", "abc", "bdf"},
        {" abc ", "abc", "bdf"},
        {u(u"中文"), u(u"中文"), u(u"盅纹")},
        {"a b", "a b", "b\"e"},  // blanks inside count
        {"", "", ""},
        {"   ", "", ""},
    };
    for (const Case& c : cases) {
        QString text = c.plain;
        EXPECT_EQ(User_jm(text), c.scrambled) << c.plain.toStdString();
        EXPECT_EQ(text, c.trimmed) << "the caller's text is trimmed in place";

        QString scrambled = u' ' + c.scrambled + u' ';
        EXPECT_EQ(user_pm(scrambled), c.trimmed) << c.plain.toStdString();
        EXPECT_EQ(scrambled, c.scrambled);
    }
}

TEST(Scramble, CodesOutsideTheCodePageStillUnscramble) {
    const QString trailFE = gbk::decode(QByteArray("\xD6\xFE"));  // shifted by 1: trail byte 0xFF, no character
    ASSERT_EQ(trailFE.size(), 1);
    const QString samples[] = {
        "~~~~~~~~",            // one-byte codes pushed past 0x7F
        "zzzzzzzzzzzzzz",      // and onto lead bytes that stand alone
        trailFE + trailFE,
        u(u"密码€x中") + trailFE,
        QString(300, u'x'),    // codes past 0xFF
        u(u"\u00e9\t\U0001F600"),  // a character GBK lacks is taken as '?', as the code page did
    };
    for (const QString& s : samples) {
        QString plain = s;
        QString scrambled = User_jm(plain);
        const QString expected = QString(s).replace(u(u"\U0001F600"), "?");
        EXPECT_EQ(user_pm(scrambled), expected) << s.toStdString();
    }
}
