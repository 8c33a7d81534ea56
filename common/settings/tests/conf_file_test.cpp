/*
 * Tests conf::parse, conf::serialize and conf::isValidName: a round trip keeps names, order and
 * awkward values, and hand-written files lose comments, blank lines and lines without '='.
 */
#include "common/settings/conf_file.h"

#include <gtest/gtest.h>

using namespace folium::settings;

TEST(ConfFile, ValuesSurviveWritingAndReading) {
    const QList<QPair<QString, QString>> entries = {
        {"server", "db.example"},
        {"pass", "  a\\b=c;d \r\n#e  "},  // blanks at the ends, escapes, '=', line breaks
        {"path", QString::fromUtf16(u"/opt/图书/程序")},
        {"folium", ""},
    };
    // The whole list is compared, so order and folium's empty value must survive too.
    EXPECT_EQ(conf::parse(conf::serialize(entries)), entries);
}

TEST(ConfFile, ReadsHandWrittenFiles) {
    const QByteArray text = "# comment\r\n"
                            "\n"
                            " server = host\r\n"   // blanks around the name go, around the value stay
                            "no equals sign\n"
                            "user=first\n"
                            "USER=second\n"        // the same name again: the last line wins
                            "ConStr=a=b\\;c\\\\d\n";
    const auto entries = conf::parse(text);
    // Five lines give three entries: the line without '=' is dropped, and USER keeps user's name
    // and place but gives its value.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], (QPair<QString, QString>{"server", " host"}));
    EXPECT_EQ(entries[1], (QPair<QString, QString>{"user", "second"}));
    EXPECT_EQ(entries[2], (QPair<QString, QString>{"ConStr", "a=b;c\\d"}));
}

TEST(ConfFile, RefusesNamesTheFileCannotHold) {
    EXPECT_TRUE(conf::isValidName(u"ConStr"));
    for (const char* bad : {"", "a=b", "a\nb", "#x", " x"}) EXPECT_FALSE(conf::isValidName(QString(bad))) << bad;
}
