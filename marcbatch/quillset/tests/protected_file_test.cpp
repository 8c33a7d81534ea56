// An export onto a file the operator may not change, in a folder he may write
// (another user's file): each export window refuses it in the words the backup
// gives and leaves the file as it was. Run without a screen: the export runs in
// a child process as another user.

#include "quillset_fixture.h"

#include "marcbatch/marcfile/tests/marc_samples.h"
#include "marcbatch/quillset/frm_exprtcat.h"
#include "marcbatch/quillset/frm_mrctools.h"
#include "marcbatch/quillset/frm_out.h"
#include "marcbatch/quillset/quillset_session.h"

#include "common/platform/testing/protected_target.h"
#include "common/text/gbk.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace folium::quillset::testing {
namespace {

using marcbatch::testing::makeRecord;

class ProtectedFileTest : public QuillsetTest {
protected:
    void SetUp() override {
        QuillsetTest::SetUp();
        m_session.loginName = "wang";
        m_session.operatorName = QStringLiteral("王编目");
        m_session.libraryName = QStringLiteral("测试图书馆");
        m_session.userId = 5;
        for (const char* table : {"tsm", "sm"})
            db().execute(QStringLiteral("insert into %1 (kzh,sm,zzmc,flh,marc) values ('1','数据结构','著者','TP311',?)")
                             .arg(QString::fromLatin1(table)),
                         {gbk::decode(makeRecord("1", QStringLiteral("数据结构")))});
    }
    QuillsetSession m_session;
};

TEST_P(ProtectedFileTest, EachExportRefusesAFileTheOperatorMayNotChange) {
    // The file the MARC file editor reads, readable by the operator.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    writeFile("list.ISO", makeRecord("7", QStringLiteral("清单")) + "\r\n");
    // Each export, driven as the operator does, onto `target`, through a
    // connection of the child's own where the server gives one.
    const struct {
        const char* name;
        const char* file;
        std::function<void(db::Database&)> run;
    } exports[] = {
        {"records found, appended to a MARC file", "out.iso",
         [&](db::Database& db) {
             frm_out form(db);
             form.Combo1->setCurrentIndex(7);
             form.Command1_Click();
             form.Command2_Click();
         }},
        {"the MARC file editor's list", "list.iso",
         [&](db::Database& db) {
             frm_MrcTools form(m_session, db);
             form.readFile(file("list.ISO"));
             form.CmdSave_Click();
         }},
        {"the catalogue list into a workbook", "目录.xlsx",
         [&](db::Database& db) {
             Frm_ExprtCat form(m_session, db);
             form.Opt[1]->setChecked(true);
             form.CmdExprt_Click();
         }},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        platform::testing::ProtectedTarget target(QString::fromUtf8(e.file), "another user's file\r\n");
        dialogs.clear();
        dialogs.answerFile(target.path());
        const auto told = target.tryAsOperator([&] {
            std::unique_ptr<db::Database> own;
            if (!isSqlite()) own = testDatabase().openAnother();
            e.run(own ? *own : db());
            return dialogs.messages().isEmpty() ? QStringLiteral("(nothing said)") : dialogs.messages().last();
        });
        if (!told) GTEST_SKIP() << "switching users needs root";
        ASSERT_FALSE(told->backupReason.isEmpty());
        EXPECT_NE(told->backupReason, QStringLiteral("opened"));
        // The window's own words around the file's name and the backup's reason.
        EXPECT_TRUE(told->said.contains(target.path()) && told->said.contains(told->backupReason))
            << told->said.toStdString();
        // The file is the cause: no advice about a program to install.
        EXPECT_FALSE(told->said.contains(QStringLiteral("MS Excel"))) << told->said.toStdString();
        EXPECT_TRUE(target.unchanged()) << target.contents().toStdString();
    }
}

FOLIUM_DB_TEST_BACKENDS(ProtectedFileTest);

}  // namespace
}  // namespace folium::quillset::testing
