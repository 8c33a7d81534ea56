/*
 * Tests that showAsStars masks the text one star per character while keeping the real text, and
 * that showsAsStars is true only for boxes set up by that helper.
 */
#include "common/widgets/password_box.h"

#include <gtest/gtest.h>

#include <QLineEdit>

TEST(PasswordBox, ShowsEveryCharacterAsAStar) {
    QLineEdit box;
    folium::ui::showAsStars(&box);
    box.setText(QStringLiteral("密码a1"));
    // "密码a1" has four characters, so four stars.
    EXPECT_EQ(box.displayText(), QStringLiteral("****"));
    EXPECT_EQ(box.text(), QStringLiteral("密码a1"));
}

TEST(PasswordBox, OnlyABoxOfTheHelperCountsAsShowingStars) {
    QLineEdit plain;
    EXPECT_FALSE(folium::ui::showsAsStars(plain));
    QLineEdit dotted;
    dotted.setEchoMode(QLineEdit::Password);
    EXPECT_FALSE(folium::ui::showsAsStars(dotted));
    QLineEdit stars;
    folium::ui::showAsStars(&stars);
    EXPECT_TRUE(folium::ui::showsAsStars(stars));
    // Shown in the clear afterwards, it is no password box any more.
    stars.setEchoMode(QLineEdit::Normal);
    EXPECT_FALSE(folium::ui::showsAsStars(stars));
}
