#include "common/widgets/password_box.h"

#include <gtest/gtest.h>

#include <QLineEdit>

TEST(PasswordBox, ShowsEveryCharacterAsAStar) {
    QLineEdit box;
    folium::ui::showAsStars(&box);
    box.setText(QStringLiteral("密码a1"));
    EXPECT_EQ(box.displayText(), QStringLiteral("****"));
    EXPECT_EQ(box.text(), QStringLiteral("密码a1"));
}
