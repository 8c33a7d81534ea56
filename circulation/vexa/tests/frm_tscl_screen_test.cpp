// 图书检索及处理 shown on a screen of 1024×768 with a window manager: the texts of
// the title list in sight are drawn whole where the window has room beside the
// list's columns. FOLIUM_SCREENSHOT_DIR names a folder that receives its picture.

#include "vexa_fixture.h"

#include "circulation/vexa/frm_tscl.h"

#include "common/db/database.h"
#include "common/forms/testing/column_texts.h"
#include "common/widgets/rows_grid.h"
#include "common/testing/wait_until.h"

#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace folium::vexa::testing {
namespace {

class BookSearchScreenTest : public VexaTest {
protected:
    void addTitle(const QString& kzh, const QString& title, const QString& series, const QString& author,
                  const QString& year, const QString& classNumber, const QString& sequence, const QString& pages) {
        db().execute(QStringLiteral("insert into sm (kzh,sm,csm,zzmc,cbn,flh,zch,ym) values(?,?,?,?,?,?,?,?)"),
                     {kzh, title, series, author, year, classNumber, sequence, pages});
        db().execute(QStringLiteral("insert into scxx (tmh,kzh,zt,cz,jg) values(?,?,?,?,?)"),
                     {QStringLiteral("0100") + kzh, kzh, QStringLiteral("馆藏"), QStringLiteral("二楼书库"), 4500});
    }
};

// Class numbers such as TP311.138/12 in a 600-twip column are drawn whole: the
// window's room beside the list goes to them.
TEST_P(BookSearchScreenTest, TheTitleListDrawsItsTextsWholeWhereTheWindowHasRoom) {
    addTitle(QStringLiteral("1"), QStringLiteral("数据库系统概论"), QStringLiteral("计算机系列教材"), QStringLiteral("王珊，萨师煊"),
             QStringLiteral("2014"), QStringLiteral("TP311.138"), QStringLiteral("12"), QStringLiteral("438页"));
    addTitle(QStringLiteral("2"), QStringLiteral("软件工程导论"), QString(), QStringLiteral("张海藩"), QStringLiteral("2013"),
             QStringLiteral("TP311.5"), QStringLiteral("1021"), QStringLiteral("392页"));
    addTitle(QStringLiteral("3"), QStringLiteral("C程序设计"), QString(), QStringLiteral("谭浩强"), QStringLiteral("2010"),
             QStringLiteral("TP312C"), QStringLiteral("7"), QStringLiteral("390页"));
    circ::FrmTscl form(db());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.findChild<QRadioButton*>(QStringLiteral("Option3"))->setChecked(true);  // 分类号
    form.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("TP31"));
    form.search();
    auto* titles = form.findChild<ui::RowsGrid*>(QStringLiteral("mrd"));
    const auto* frame = qobject_cast<QGroupBox*>(titles->parentWidget());
    ASSERT_TRUE(folium::testing::waitUntil([&] { return frame->title() == QStringLiteral("检中[3]种图书"); }))
        << frame->title().toStdString();
    // Drawn once the columns have taken the room.
    (void)folium::testing::waitUntil([&] { return ui::testing::drawnText(*titles, 1, 5) == QStringLiteral("TP311.138/12"); });
    ASSERT_EQ(titles->text(1, 5), QStringLiteral("TP311.138/12"));
    EXPECT_EQ(ui::testing::drawnText(*titles, 1, 5), QStringLiteral("TP311.138/12"));
    EXPECT_EQ(ui::testing::cutTexts(*titles), QStringList());
    if (const QString folder = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR"); !folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("frm_tscl_titles.png")));
}

FOLIUM_DB_TEST_BACKENDS(BookSearchScreenTest);

}  // namespace
}  // namespace folium::vexa::testing
