// The exchange file window onto a file the operator may not change (another
// user's, in a folder he may write), whether he may read it or not: refused in
// the words the backup gives, the file as it was. The export runs in a child
// process as another user, without a screen.

#include "zubo_fixture.h"

#include "cataloguing/zubo/frm_tsm.h"
#include "common/platform/testing/protected_target.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include <sys/stat.h>

namespace folium::zubo::testing {
namespace {

class TsmProtectedFileTest : public ZuboDbTest {};

TEST_P(TsmProtectedFileTest, AnExportOntoAFileTheOperatorMayNotChangeIsRefused) {
    db().execute("insert into sm (kzh,sm,isbn,marc) values ('1','红楼梦','7-02-000220-X','r')");
    for (const int mode : {0644, 0600}) {
        SCOPED_TRACE(mode);
        platform::testing::ProtectedTarget target(QStringLiteral("bm.dat"));
        Frm_Tsm form(db(), QStringLiteral("王编目"));
        form.TxtFile->setText(target.path());
        form.CmdExport->click();  // an exchange file of root's
        ASSERT_EQ(dialogs.messages().last(), "数据导出完成，共导出[1]条数据！");
        target.protect();
        ASSERT_EQ(::chmod(QFile::encodeName(target.path()).constData(), mode), 0);
        dialogs.clear();
        const auto told = target.tryAsOperator([&] {
            // A connection of the child's own where the server gives one.
            std::unique_ptr<db::Database> own;
            if (!isSqlite()) own = testDatabase().openAnother();
            Frm_Tsm mine(own ? *own : db(), QStringLiteral("王编目"));
            mine.TxtFile->setText(target.path());
            mine.CmdExport->click();
            return dialogs.messages().join(u'|');
        });
        if (!told) GTEST_SKIP() << "switching users needs root";
        ASSERT_NE(told->backupReason, QStringLiteral("opened"));
        EXPECT_EQ(told->said, QStringLiteral("写入文件[%1]失败：%2").arg(target.path(), told->backupReason));
        EXPECT_TRUE(target.unchanged());
    }
}

FOLIUM_DB_TEST_BACKENDS(TsmProtectedFileTest);

}  // namespace
}  // namespace folium::zubo::testing
