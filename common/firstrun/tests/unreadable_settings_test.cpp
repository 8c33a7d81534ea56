// A settings file that is there but may not be read: told in the words and with
// the icon the launcher, the settings tool and the first start all use, as the
// help's 常见故障 lists it. Run as another user so that the file's mode really
// shuts him out (the tests run as root).

#include "common/dialogs/scripted_dialogs.h"
#include "common/firstrun/unreadable_settings.h"
#include "common/settings/store.h"
#include "common/settings/tests/other_user.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace folium;
using folium::testing::runAsOtherUser;

namespace {

// What was said for the settings file `path`: "<icon>|<text>" of each box, or "(nothing)".
QString toldFor(const QString& path) {
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope(dialogs);
    const bool told = firstrun::tellUnreadableSettings(settings::Settings::read(path));
    QStringList boxes;
    for (const ui::Asked& asked : dialogs.asked()) boxes << QString::number(int(asked.icon)) + u'|' + asked.text;
    if (told != !boxes.isEmpty()) return QStringLiteral("told %1 with %2 boxes").arg(told).arg(boxes.size());
    return boxes.isEmpty() ? QStringLiteral("(nothing)") : boxes.join(u'\n');
}

TEST(UnreadableSettings, HisOwnFileIsToldAsTheHelpListsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString own = dir.filePath(QStringLiteral("connect.conf"));
    const std::optional<QString> said = runAsOtherUser({}, [&] {
        if (!settings::writeValue(settings::kServer, QStringLiteral("a"), own)) return QStringLiteral("not written");
        const QString readable = toldFor(own);
        ::chmod(QFile::encodeName(own).constData(), 0200);
        return readable + u'\n' + toldFor(own);
    });
    if (!said) GTEST_SKIP() << "switching users needs root";
    const QStringList lines = said->split(u'\n');
    ASSERT_EQ(lines.size(), 2) << said->toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("(nothing)"));
    const QString prefix = QString::number(int(ui::Icon::Critical)) + u'|';
    EXPECT_TRUE(lines[1].startsWith(prefix + QStringLiteral("无法读取配置文件：无法读取设置文件 %1：").arg(own)))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("这是您自己的设置文件，但它的权限不允许您读取")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("chmod 600 ") + own));
}

TEST(UnreadableSettings, NoFileSaysNothingHere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(toldFor(dir.filePath(QStringLiteral("connect.conf"))), QStringLiteral("(nothing)"));
}

}  // namespace
