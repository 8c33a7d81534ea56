// 读者管理 on the embedded library whose file was replaced by hand under it
// (another library's file renamed into its place): its search and its deletion
// are refused with the error icon, as a window's opening refused so is.

#include "jimu_fixture.h"

#include "readers/jimu/frm_jimu.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdio>

namespace folium::jimu::testing {
namespace {

class ReplacedLibraryTest : public JimuDbTest {};

TEST_P(ReplacedLibraryTest, ItsRefusalsHaveTheErrorIcon) {
    if (!isSqlite()) GTEST_SKIP() << "a library file replaced by hand";
    addReader(QStringLiteral("000001"), QStringLiteral("王五"));
    frmJIMU form(session, db());
    form.Form_Load();
    form.mf1_Click(1);

    // Another library's file, renamed into the library's place.
    const QString path = testDatabase().connectionString().database;
    const QString other = path + QStringLiteral(".other");
    {
        QString error;
        auto another = db::Database::open(db::ConnectionString::sqlite(other), &error);
        ASSERT_TRUE(another) << error.toStdString();
        another->execute("create table reader (dzzh text)");
    }
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);

    const struct {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        // The deletion first: a search refused leaves no reader chosen.
        {"the deletion",
         [&] {
             dialogs.answer(ui::Button::Yes);
             form.Delete();
         }},
        {"the search",
         [&] {
             form.Combo1->setCurrentIndex(0);
             form.Text1->setText(QStringLiteral("000001"));
             form.Search();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        c.run();
        ASSERT_FALSE(dialogs.asked().isEmpty());
        const ui::Asked& told = dialogs.asked().last();
        EXPECT_EQ(told.icon, ui::Icon::Critical) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QStringLiteral("已经不是本程序打开时的那个"))) << told.text.toStdString();
    }
}

FOLIUM_DB_TEST_BACKENDS(ReplacedLibraryTest);

}  // namespace
}  // namespace folium::jimu::testing
