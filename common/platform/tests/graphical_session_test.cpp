/*
 * Checks missingGraphicalSession against an environment of HOME plus at most one variable, with or
 * without a -platform argument. A non-empty display variable, a chosen Qt platform or a platform
 * argument gives an empty reason. Otherwise the reason begins with the Chinese sentence the
 * program shows.
 */
#include "common/platform/graphical_session.h"

#include <gtest/gtest.h>


using folium::platform::missingGraphicalSession;

namespace {

QProcessEnvironment environmentWith(const QString& name, const QString& value) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/zhang"));
    // An empty name adds nothing, which gives the case of an environment with no display variable
    // at all.
    if (!name.isEmpty()) env.insert(name, value);
    return env;
}

TEST(GraphicalSession, AnyDisplayOrAChosenPlatformLetsTheWindowsOpen) {
    struct Case {
        const char* name;
        const char* value;
        QStringList args;
        bool missing;
    };
    const Case cases[] = {
        {"DISPLAY", ":0", {}, false},
        {"WAYLAND_DISPLAY", "wayland-0", {}, false},
        {"QT_QPA_PLATFORM", "offscreen", {}, false},
        {"", "", {QStringLiteral("-platform"), QStringLiteral("vnc")}, false},
        {"", "", {}, true},
        {"DISPLAY", "", {}, true},  // set but empty is no display
    };
    for (const Case& c : cases) {
        const QString why = missingGraphicalSession(environmentWith(QString::fromLatin1(c.name), QString::fromLatin1(c.value)), c.args);
        EXPECT_EQ(!why.isEmpty(), c.missing) << c.name;
        if (c.missing) {
            EXPECT_TRUE(why.startsWith(QStringLiteral("本程序需要图形界面"))) << why.toStdString();
        }
    }
}


}  // namespace
