// The files the server utility replaces, each written only at its name: a
// symbolic link another user put there, or his file, is refused in Chinese where
// the operator is told, and left as it was with the file the link points to.

#include "launcher/kelvra/set_pic.h"
#include "launcher/session/server_utility.h"
#include "launcher/session/web_catalogue.h"
#include "test_support.h"

#include "common/db/connection/connection_string.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/testing/planted_name.h"
#include "common/settings/store.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace folium::launcher {
namespace {

using platform::testing::PlantedName;
using testing::ScopedEnv;
using testing::TestMachine;

TEST(ReplacedFiles, WhatAnotherUserPutAtTheNameIsRefusedAndKept) {
    testing::ensureApp();
    TestMachine machine;
    ScopedEnv cron(kCronDirVariable, machine.path("cron.d"));
    ScopedEnv web(kWebConfDirVariable, machine.path("apache"));
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope dialogsScope{dialogs};
    QDir().mkpath(webCatalogueFolder() + "/images");
    const db::ConnectionString missing = db::ConnectionString::sqlite(machine.path("none/folium.db"));
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(machine.path("logo.bmp")));

    const struct {
        const char* what;
        QString path;
        QString said;                   // what the operator is told before the reason; null: told nowhere
        std::function<QString()> write; // what he was told
    } cases[] = {
        {"the scheduler's entry", machine.path("cron.d/folium-backup"), "无法写入计划任务文件[%1]：",
         [&] {
             QString error;
             EXPECT_EQ(Foliumbackup({missing, machine.path("folium.bak"), "070500"}, &error), ScheduleResult::Failed);
             return error;
         }},
        // Written when a scheduled run fails (here on a library that is not there);
        // one that cannot be written is let be.
        {"the scheduled backup's failure notice", scheduledBackupFailureFile(), QString(),
         [&] {
             settings::writeValues({{kBackupConnection, missing.toString()}, {kBackupFile, machine.path("folium.bak")}});
             QString written, error;
             EXPECT_FALSE(runScheduledBackup(&written, &error));
             return QString();
         }},
        {"the web catalogue's alias", machine.path("apache/folium.conf"), "无法写入[%1]：",
         [&] {
             QString error;
             EXPECT_EQ(publishWebCatalogue(&error), WebSetup::Failed);
             return error;
         }},
        {"the web catalogue's logo", logoFile(), "无法保存图片文件[%1]：",
         [&] {
             SetPic pic;
             dialogs.clear();
             dialogs.answerFile(machine.path("logo.bmp"));
             pic.CmdSel->click();
             pic.CmdSav->click();
             EXPECT_NE(pic.result(), QDialog::Accepted);
             return dialogs.messages().value(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlantedName planted(c.path);
        for (const PlantedName::Kind kind : PlantedName::kKinds) {
            SCOPED_TRACE(PlantedName::name(kind));
            if (!planted.plant(kind)) {
                ASSERT_EQ(kind, PlantedName::Kind::OthersFile) << "no link made";
                continue;  // another user's file needs root
            }
            const QString told = c.write();
            if (!c.said.isNull()) {
                EXPECT_EQ(told, c.said.arg(c.path) + planted.reason());
            }
            EXPECT_TRUE(planted.unchanged());
        }
    }
}

}  // namespace
}  // namespace folium::launcher
