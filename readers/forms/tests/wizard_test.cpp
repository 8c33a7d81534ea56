// The import wizard driven step by step, as an operator would: the reader
// program's run into reader, the cataloguing program's Frm_import into the pool.

#include "readers/import/access_source.h"
#include "readers/forms/frm_convertdata.h"
#include "readers/forms/frm_import.h"
#include "readers/forms/frm_selecttable.h"
#include "readers/forms/frm_setcolums.h"
#include "readers/forms/import_wizard.h"

#include "readers/import/tests/fixtures.h"

#include "common/db/dates.h"
#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/dialogs/testing/window_watch.h"
#include "common/isbn/isbn.h"
#include "common/isbn/publishers.h"
#include "common/platform/clock.h"

#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace folium;
using namespace folium::import_forms;
using folium::db::testing::DbTest;
using folium::import::testing::fixture;
using folium::ui::testing::visibleWindowNamed;
using folium::ui::testing::whenWindow;

namespace {

// Runs `answer` on the step named `name` once it shows.
template <typename Step>
void atStep(const char* name, std::function<void(Step*)> answer) {
    // Watches for a visible top-level window with this object name and runs the answer on it, cast
    // to Step. If it does not show within the limit, the test fails with the step's name. The same
    // 10000 ms bound is passed for its closing.
    whenWindow([name] { return visibleWindowNamed(QString::fromLatin1(name)); },
               [answer](QWidget* w) { answer(static_cast<Step*>(w)); }, {.showWithinMs = 10000, .closeWithinMs = 10000},
               [name] { ADD_FAILURE() << name << " did not show"; });
}

// Selects the one exactly matching item and then emits itemClicked by hand, because setCurrentItem
// alone does not emit that signal. Zero or several matches fail the assertion and return early.
void choose(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    list->setCurrentItem(items.first());
    emit list->itemClicked(items.first());
}

// Item texts in list order, so a whole list can be compared in one check.
QStringList entries(QListWidget* list) {
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

// Stands in for an Access file.
class FakeMdb final : public import::MdbReader {
public:
    // Two MSys tables around one user table, so the filtering of AccessSource shows: only 书目
    // should be offered.
    QList<import::MdbTableEntry> catalogue() override {
        return {{"MSysObjects", true}, {"书目", false}, {"MSysQueries", true}};
    }
    import::SourceTable readTable(const QString& name) override {
        // Any name asked for gives three fields and two rows. The second row's author and ISBN are
        // Null, which lets the defaults reach the pool.
        return {name, {"书名", "作者", "ISBN"},
                {{QVariant("三国演义"), QVariant("罗贯中"), QVariant("7040000001")},
                 {QVariant("封神演义"), QVariant(), QVariant()}}};
    }
};

class WizardTest : public DbTest {
protected:
    // Records every message shown and answers file dialogs from its script. The test compares its
    // record after each run.
    ui::ScriptedDialogs script;
    std::unique_ptr<ui::DialogsScope> scope;
    // Fixed at 2026-12-13 09:00, so the map's date defaults are known: 办证日期 is 2026-12-13 and 有效期,
    // 1000 days later, is 2029-09-08.
    platform::TestClock clock{QDate(2026, 12, 13), QTime(9, 0)};
    std::unique_ptr<platform::ClockScope> clockScope;

    // The database comes first, then the dialog script and the clock. TearDown undoes them in
    // reverse order.
    void SetUp() override {
        DbTest::SetUp();
        scope = std::make_unique<ui::DialogsScope>(script);
        clockScope = std::make_unique<platform::ClockScope>(clock);
    }
    void TearDown() override {
        clockScope.reset();
        scope.reset();
        DbTest::TearDown();
    }
};

}  // namespace

// A whole run of the reader program, with the checks of each step on the way.
TEST_P(WizardTest, ReaderRunImportsATypedFileThroughTheMapIntoReader) {
    // The first step. Its exec further down drives the whole run, and the watches set by the
    // nested atStep calls answer each later step as it shows.
    std::unique_ptr<QDialog> first(createReaderImport(db(), "管理员"));
    EXPECT_EQ(first->windowTitle(), "数据导入向导");

    atStep<Frm_import>("Frm_import", [&](Frm_import* s) {
        EXPECT_TRUE(s->optType[0]->isChecked());
        // Clicking with the box still empty gives the first expected message, 未选择数据文件.
        s->cmdNext->click();  // nothing chosen yet
        // The path typed into the box is the file read.
        s->txtFile->setText("  " + fixture("readers.xls") + " ");
        s->txtUser->setText(" 用户 ");
        s->txtPassword->setText(" 密码 ");
        // Each step's watch is set before the click that shows it (the last line of the enclosing
        // answer), so it is already waiting when the step appears.
        atStep<Frm_SelectTable>("Frm_SelectTable", [&](Frm_SelectTable* s2) {
            // Sheets of readers.xls carry Excel's trailing $. The only category the reader program
            // offers is 读者资料.
            EXPECT_EQ(entries(s2->lstTable), (QStringList{"读者$", "Sheet2$"}));
            EXPECT_EQ(entries(s2->lstType), QStringList{"读者资料"});
            // Next with no table, and then with no category chosen, gives the second and third
            // messages.
            s2->cmdNext->click();
            choose(s2->lstTable, "读者$");
            s2->cmdNext->click();
            choose(s2->lstType, "读者资料");
            atStep<Frm_SetColums>("Frm_SetColums", [&](Frm_SetColums* s3) {
                // Twelve rows, one per reader column. readers.xls has three fields (four chooser
                // entries with 〈忽略〉), so rows 0 to 2 are fed by position and row 3 has none. Row 6
                // is 有效期: 2026-12-13 plus 1000 days is 2029-09-08.
                EXPECT_EQ(s3->grdMap->rowCount(), 12);
                EXPECT_EQ(s3->grdMap->horizontalHeaderItem(2)->text(), "默认值(可编辑)");
                EXPECT_EQ(s3->grdMap->item(0, 0)->text(), "借书证号");
                EXPECT_EQ(s3->grdMap->item(2, 0)->text(), "性别");
                EXPECT_EQ(s3->grdMap->item(3, 0)->text(), "");
                EXPECT_EQ(s3->grdMap->item(6, 2)->text(), "2029-09-08");
                EXPECT_EQ(s3->cboSource->itemText(0), "〈忽略〉");
                EXPECT_EQ(s3->cboSource->count(), 4);

                s3->editCell(0, 2);  // fixed default
                EXPECT_FALSE(s3->txtDefault->isVisible());
                // Row 7, 证状态, opens the editor on its default 有效.
                s3->editCell(7, 2);
                EXPECT_TRUE(s3->txtDefault->isVisible());
                EXPECT_EQ(s3->txtDefault->text(), "有效");
                s3->txtDefault->setText("停用");
                s3->editCell(8, 2);  // leaving one cell for another commits it
                s3->txtDefault->setText("   ");
                s3->commitDefault();  // an empty default keeps the old one
                // Row 7 kept 停用 from the switch of cells. Row 8, 出生日期, kept today's date after the
                // blank commit.
                EXPECT_EQ(s3->grdMap->item(7, 2)->text(), "停用");
                EXPECT_EQ(s3->grdMap->item(8, 2)->text(), "2026-12-13");

                // Row 2, 性别, is given text that matches no field exactly. It is refused with the
                // fourth message and the cell stays 性别.
                s3->editCell(2, 0);
                EXPECT_TRUE(s3->cboSource->isVisible());
                s3->cboSource->setEditText("性 别");  // names no field: refused
                s3->commitSource();
                EXPECT_EQ(s3->grdMap->item(2, 0)->text(), "性别");
                s3->editCell(2, 0);
                // Choosing 〈忽略〉 closes the chooser and lets 性别 take its default 男, which the
                // stored row shows.
                s3->cboSource->setEditText("〈忽略〉");
                s3->commitSource();
                EXPECT_FALSE(s3->cboSource->isVisible());
                EXPECT_EQ(s3->grdMap->item(2, 0)->text(), "〈忽略〉");
                // Row 9, 电话, is fed from the 姓名 field, so dh below holds the reader's name.
                s3->editCell(9, 0);
                s3->cboSource->setEditText("姓名");
                s3->commitSource();

                atStep<Frm_ConvertData>("Frm_ConvertData", [&](Frm_ConvertData* s4) {
                    // Two source rows and none done yet. Finish stays disabled until the import
                    // has run.
                    EXPECT_EQ(s4->lblTotal->text(), "2");
                    EXPECT_EQ(s4->lblDone->text(), "0");
                    EXPECT_FALSE(s4->cmdFinish->isEnabled());
                    // After Import every row is done and the bar stands at 2. Import and Back are
                    // disabled, so the run cannot be repeated or changed.
                    s4->cmdImport->click();
                    EXPECT_EQ(s4->lblDone->text(), "2");
                    EXPECT_EQ(s4->pbProgress->value(), 2);
                    EXPECT_FALSE(s4->cmdImport->isEnabled());
                    EXPECT_FALSE(s4->cmdBack->isEnabled());
                    EXPECT_TRUE(s4->cmdFinish->isEnabled());
                    // Finish ends the run. The closing message reports both rows stored.
                    s4->cmdFinish->click();
                });
                s3->cmdNext->click();
            });
            s2->cmdNext->click();
        });
        s->cmdNext->click();
    });
    // Ending the run rejects the first step too. The script holds the five messages in the order
    // they were shown.
    EXPECT_EQ(first->exec(), QDialog::Rejected);
    EXPECT_EQ(script.messages(), (QStringList{
        "未选择数据文件，无法进行下一步操作！", "未选择源数据表，无法进行下一步操作！",
        "未选择要导入的数据类别，无法进行下一步操作！", "源表中没有字段[性 别]，请从列表中选择！",
        "数据导入完成，共导入[2]条数据！"}));
    // The stored rows show the map's edits: the ignored sex defaults to 男, zt is the edited 停用, dh
    // holds the name from 姓名 and yxq is the computed date.
    const auto rows = db().select("select dzzh,dzxm,sex,zt,dh,yxq from reader order by dzzh");
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, 0).toString(), "0001");
    EXPECT_EQ(rows.value(0, 2).toString(), "男");
    EXPECT_EQ(rows.value(0, 3).toString(), "停用");
    EXPECT_EQ(rows.value(0, 4).toString(), "张三");
    EXPECT_EQ(db::readDate(rows.value(0, 5)), QDate(2029, 9, 8));
    // No step window is still showing once the run is over.
    EXPECT_EQ(QApplication::topLevelWidgets().size() >= 1, true);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

// Step 1's source type, browsing, a file that is no workbook, going back and cancelling.
TEST_P(WizardTest, StepOneAndTwoChecksBackAndCancel) {
    std::unique_ptr<QDialog> first(createReaderImport(db(), "管理员"));
    // The scripted answer to the file dialog that cmdBrowse opens.
    script.answerFile(fixture("duzhe.dbf"));
    atStep<Frm_import>("Frm_import", [&](Frm_import* s) {
        // Type 1 is FoxPro, and the browse filter follows the chosen type.
        s->optType[1]->click();
        EXPECT_EQ(s->dialogFilter(), "MS FoxPro数据文件|*.dbf");
        s->cmdBrowse->click();
        EXPECT_EQ(s->txtFile->text(), fixture("duzhe.dbf"));
        s->optType[2]->click();  // another type empties the chosen file
        EXPECT_EQ(s->txtFile->text(), "");
        s->optType[0]->click();
        // Back to the workbook type, with a file that is no workbook. The refusal is shown, and
        // the second step still appears with an empty table list.
        s->txtFile->setText(fixture("fake.xls"));
        atStep<Frm_SelectTable>("Frm_SelectTable", [&](Frm_SelectTable* s2) {
            EXPECT_EQ(s2->lstTable->count(), 0);
            // Next with no tables gives 未发现要导入的数据. The watch for the first step is set before Back
            // shows it again.
            s2->cmdNext->click();
            atStep<Frm_import>("Frm_import", [&](Frm_import* again) {
                // Going back empties the file box but keeps the chosen type. Cancelling there ends
                // the run.
                EXPECT_EQ(again->txtFile->text(), "");
                EXPECT_TRUE(again->optType[0]->isChecked());
                again->cmdCancel->click();
            });
            s2->cmdBack->click();
        });
        s->cmdNext->click();
    });
    EXPECT_EQ(first->exec(), QDialog::Rejected);
    const QStringList m = script.messages();
    // Exactly two messages: the refused file named with its full path, then the empty table list.
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0], "文件[" + fixture("fake.xls") + "]不是有效的MS Excel文件！");
    EXPECT_EQ(m[1], "未发现要导入的数据，无法进行下一步操作！");
    EXPECT_EQ(script.asked(ui::DialogKind::OpenFile).at(0).file.title, "打开数据文件");
}

// The main window deletes the wizard's first step when it closes: not before
// the run is over.
TEST_P(WizardTest, AFirstStepThatDeletesOnCloseLivesUntilTheRunEnds) {
    // A QPointer turns null once the dialog is deleted, which is how the deletion is seen below.
    QPointer<QDialog> first(createCatalogueImport(db(), "编目员"));
    first->setAttribute(Qt::WA_DeleteOnClose);
    atStep<Frm_import>("Frm_import", [&](Frm_import* s) {
        s->txtFile->setText(fixture("books.xls"));
        atStep<Frm_SelectTable>("Frm_SelectTable", [&](Frm_SelectTable* s2) {
            // Pending deferred deletions are flushed during the second step, and the first step
            // must survive them while the run goes on.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(first.isNull());
            // books.xls offers one sheet. Cancelling ends the run.
            EXPECT_EQ(entries(s2->lstTable), QStringList{"书目$"});
            s2->cmdCancel->click();
        });
        s->cmdNext->click();
    });
    EXPECT_EQ(first->exec(), QDialog::Rejected);
    // Once exec has returned, the deferred delete goes through and the first step is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

// The cataloguing program's variant over an Access file (a stand-in for the
// file's reader): user tables only, its own category, fixed defaults, the pool.
TEST_P(WizardTest, CatalogueRunFillsThePoolFromAnAccessTable) {
    // Registers the ISBN routines and a publisher with the prefix 7-04-, so the source ISBN
    // 7040000001 is stored as 7-04-000000-1.
    isbn::registerIsbnRoutines(db::ProcedureRegistry::instance());
    isbn::AddPublisher(db(), isbn::Publisher{"7-04-", "高等教育出版社", "北京", "", "", "", ""});
    std::unique_ptr<QDialog> first(createCatalogueImport(db(), "编目员"));
    // The wizard's state is reached through the first step. Its opener is replaced, so the run
    // reads FakeMdb instead of opening the path.
    auto& wizard = static_cast<Frm_import*>(first.get())->wizard();
    import::Credentials seen;
    // Checks the kind and path passed in, and keeps the credentials to compare after the run.
    wizard.opener = [&](import::SourceKind kind, const QString& file, const import::Credentials& c) {
        EXPECT_EQ(kind, import::SourceKind::Access);
        EXPECT_EQ(file, "/data/书目.mdb");
        seen = c;
        return std::unique_ptr<import::ImportSource>(new import::AccessSource(std::make_unique<FakeMdb>()));
    };
    atStep<Frm_import>("Frm_import", [&](Frm_import* s) {
        s->optType[2]->click();
        s->txtFile->setText("/data/书目.mdb");
        s->txtUser->setText("admin");
        // A password holding a quote, a semicolon and DBQ= must reach the opener unchanged.
        s->txtPassword->setText("p'w;DBQ=x");
        atStep<Frm_SelectTable>("Frm_SelectTable", [&](Frm_SelectTable* s2) {
            // FakeMdb's two MSys tables are not offered. The cataloguing program offers its own
            // category.
            EXPECT_EQ(entries(s2->lstTable), QStringList{"书目"});
            EXPECT_EQ(entries(s2->lstType), QStringList{"图书编目数据"});
            choose(s2->lstTable, "书目");
            choose(s2->lstType, "图书编目数据");
            atStep<Frm_SetColums>("Frm_SetColums", [&](Frm_SetColums* s3) {
                // Here the header reads 默认值 and the defaults take no editor. Row 9, 操作员, holds the
                // name given to createCatalogueImport.
                EXPECT_EQ(s3->grdMap->horizontalHeaderItem(2)->text(), "默认值");
                EXPECT_EQ(s3->grdMap->item(9, 2)->text(), "编目员");
                s3->editCell(5, 2);
                EXPECT_FALSE(s3->txtDefault->isVisible());
                atStep<Frm_ConvertData>("Frm_ConvertData", [&](Frm_ConvertData* s4) {
                    s4->cmdImport->click();
                    s4->close();  // the close box ends the run too
                });
                s3->cmdNext->click();
            });
            s2->cmdNext->click();
        });
        s->cmdNext->click();
    });
    first->exec();
    EXPECT_EQ(seen.user, "admin");
    EXPECT_EQ(seen.password, "p'w;DBQ=x");
    EXPECT_EQ(script.messages(), QStringList{"数据导入完成，共导入[2]条数据！"});
    // Row 0's ISBN is formatted through the publisher. Row 1 had a Null author and takes 不详. 流水号
    // has no source among three fields and takes 0, and 操作员 is the given name.
    const auto rows = db().select("select sm,zzmc,isbn,kzh,czy from tsm order by id");
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, 2).toString(), "7-04-000000-1");
    EXPECT_EQ(rows.value(1, 1).toString(), "不详");
    EXPECT_EQ(rows.value(0, 3).toString(), "0");
    EXPECT_EQ(rows.value(1, 4).toString(), "编目员");
    // The source rows are let go; the source itself lives as long as the first step.
    EXPECT_FALSE(wizard.rs.has_value());
    EXPECT_TRUE(wizard.conn != nullptr);
}

FOLIUM_DB_TEST_BACKENDS(WizardTest);
