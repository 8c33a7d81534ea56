// The reservations desk (预约借书), the loan desk, 读者管理 and the copies grid of
// 简单编目 on two workstations (two connections), each driven through its window:
// a reservation for a reader deleted or given a new card meanwhile, for a copy
// deleted meanwhile, or past the reader's quota by two desks at once, is refused
// and stores nothing; a reserved copy is not deleted in the grid; a loan and a
// change of the card number wait for each other; a reservation deleted at another
// desk is told once with the shared message and the desk saves again after it; a
// leftover renewal counter goes with its copy in the copies grids, a copy on loan is
// told as such there, a copy of the grid's batch lent, reserved or lost meanwhile is
// named and shown as stored now while the other changes wait for the next 保存, and
// 关闭 after a refused 保存 asks before it drops them; a record changed at another
// workstation meanwhile is told, read anew with the operator's changes kept and
// saved by the next 保存 (or 关闭 → 是), one deleted meanwhile is told and left;
// 编目系统维护 keeps a record whose first copy a desk saved meanwhile; of two
// 编目系统维护 whose first one's whole-catalogue lock was ended under it, one runs
// to success and the other stops, told, with nothing half done.

#include "circulation/lending/loans.h"
#include "circulation/lending/routines.h"
#include "circulation/lending/startup_cleanup.h"
#include "circulation/vexa/flex_grid.h"
#include "circulation/vexa/frm_chvexa.h"
#include "circulation/vexa/frm_tsyj.h"
#include "admin/qiro/frm_xtwh_main.h"
#include "admin/upkeep/batch_changes.h"
#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/forms/frm_mrcedit.h"
#include "cataloguing/zubo/frm_smpedit.h"
#include "cataloguing/marc/field_table.h"
#include "common/catalogue/book_search.h"
#include "readers/jimu/frm_jimu.h"
#include "readers/jimu/jimu_session.h"
#include "readers/records/reader_template.h"
#include "readers/records/reader_store.h"

#include "common/db/lock_wait.h"
#include "common/db/guard/whole_catalogue_lock.h"
#include "common/db/testing/ended_guard.h"
#include "common/db/testing/lock_waiters.h"
#include "common/db/guard/procedures.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/server_clock.h"
#include "common/db/testing/program_fixture.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/isbn/isbn.h"
#include "common/money/money.h"
#include "common/platform/clock.h"
#include "common/testing/qt_printers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace folium::testing {
namespace {

const QDate kToday(2026, 12, 14);
const QString kCard = QStringLiteral("000001");
const QString kNewCard = QStringLiteral("000009");
const QString kReaderGone = QStringLiteral("您输入的读者未找到，请重新输入!");
const QString kCopyGone = QStringLiteral("对不起，您输入的图书未找到！");
const int kLockWait = 300;
const db::testing::TestOperator kOperator{4, QStringLiteral("wang"), QStringLiteral("王馆员"), QStringLiteral("stored")};

class DesksTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }

    void SetUp() override {
        DbTest::SetUp();
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        dialogsScope = std::make_unique<ui::DialogsScope>(dialogs);
        clockScope = std::make_unique<platform::ClockScope>(clock);
        serverClockScope = std::make_unique<db::ServerClockScope>(clock);
        lending::registerLendingRoutines(db::ProcedureRegistry::instance());
        catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
        isbn::registerIsbnRoutines(db::ProcedureRegistry::instance());
        other = testDatabase().openAnother();

        // 学生 borrow 5 for 30 days and reserve 3 for 7 days.
        db().execute("insert into para (dzlx,dzdw,zdjs,jrrq,xjcs,pl,pl1,pl2,yjsl,yjts,ws) values (?,?,5,30,1,?,?,?,3,7,1)",
                     {QStringLiteral("学生"), QStringLiteral("中文系"), "1.5", "3", Money::fromCents(50).toDbValue()});
        db().execute("insert into \"user\" (yhxm, dlm, yhmm, zt, bm, jimu, lt, id) values (?, ?, ?, 0, 1, 1, 1, ?)",
                     {kOperator.name, kOperator.login, kOperator.stored, kOperator.id});
        db().execute("update \"user\" set zdtm = 0 where id = 4");  // barcodes typed in 简单编目
        db().execute("insert into sm (kzh, sm, zzmc, isbn, jg, ym, lx, kb, flh, zch, czy, bmrq) "
                     "values ('1', ?, ?, '7-111-45678-5', ?, ?, ?, '20cm', 'I247', '3', ?, ?)",
                     {QStringLiteral("红楼梦"), QStringLiteral("曹雪芹"), Money::fromCents(2000).toDbValue(),
                      QStringLiteral("1606页"), QStringLiteral("图书"), QStringLiteral("王馆员"), kToday});
        for (const char* barcode : {"0000001", "0000002", "0000003"})
            db().execute("insert into scxx (kzh, tmh, jg, tj, zt) values ('1', ?, ?, ?, ?)",
                         {QString::fromLatin1(barcode), Money::fromCents(2000).toDbValue(), Money().toDbValue(),
                          QStringLiteral("馆藏")});
        addReader(kCard);
        deskSession = vexaSession();
        readerSession = jimuSession();
        bookSession = catalogueSession();
    }
    void TearDown() override {
        other.reset();
        serverClockScope.reset();
        clockScope.reset();
        dialogsScope.reset();
        DbTest::TearDown();
    }

    void addReader(const QString& card) { db::testing::addReader(db(), {.dzzh = card, .dzxm = QStringLiteral("王五")}); }
    int count(const char* sql, const QVariantList& binds = {}) {
        return db().scalar(QString::fromLatin1(sql), binds).toInt();
    }

    vexa::VexaSession vexaSession() { return db::testing::programSession<vexa::VexaSession>(kOperator, testDatabase()); }
    jimu::JimuSession jimuSession() {
        auto s = db::testing::programSession<jimu::JimuSession>(kOperator, testDatabase());
        s.cardLen = 6;
        s.readerTemplate = readers::DefaultTemplate(kToday);
        return s;
    }
    cat::CatalogueSession catalogueSession() {
        auto s = db::testing::programSession<cat::CatalogueSession>(kOperator, testDatabase());
        s.barcodeStep = 1;
        s.maxRnt = 5;
        s.zRnt = 5;
        s.barcodeLen = 7;
        return s;
    }

    // 读者管理 on a connection, showing the reader.
    std::unique_ptr<jimu::frmJIMU> readerManagement(db::Database& on) {
        auto form = std::make_unique<jimu::frmJIMU>(readerSession, on);
        form->Form_Load();
        form->mf1_Click(1);
        return form;
    }
    // 读者管理 gives the reader shown a new card.
    void renumber(jimu::frmJIMU& form) {
        form.Modify();
        form.Text2[0]->setText(kNewCard);
        form.Save();
    }
    // Either editor on a connection, in 修改 of 红楼梦.
    template <class Editor>
    std::unique_ptr<Editor> editing(db::Database& on) {
        auto w = std::make_unique<Editor>(bookSession, on);
        w->show();
        w->CmbTj->setCurrentText(QStringLiteral("ISBN"));
        w->TxtTj->setText(QStringLiteral("45678"));
        w->CmdCc->click();
        w->CmdMdf_Click();
        return w;
    }
    // 简单编目 on a connection, in 修改 of 红楼梦.
    std::unique_ptr<zubo::frm_SmpEdit> cataloguing(db::Database& on) { return editing<zubo::frm_SmpEdit>(on); }
    // The copies grid's 删除 of the copy in grid row `row`, answered 是.
    void deleteCopy(zubo::frm_SmpEdit& w, int row) {
        w.TsGrd_Click(row, 1);
        dialogs.answer(ui::Button::Yes);
        w.CmdDel_Click();
    }

    // In the copies grid of either editor: 删除 of the first copy (its questions
    // answered 是), the next copy's price corrected to 25.50, `meanwhile` at another
    // workstation, and 保存.
    template <class Editor>
    void deleteFirstCopyAndPrice(Editor& w, const std::function<void()>& meanwhile = {}) {
        w.TsGrd_Click(1, 1);
        w.CmdDel_Click();
        ASSERT_EQ(w.copies().recordCount(), 2);
        w.TsGrd_Click(1, 4);
        ASSERT_TRUE(w.TxtEd->isVisible());
        w.TxtEd->setText(QStringLiteral("25.50"));
        w.TxtEd_LostFocus();
        if (meanwhile) meanwhile();
        w.CmdSave_Click();
    }
    // The three copies of 红楼梦 on the shelf again, nobody holding or reserving one.
    void copiesOnTheShelf() {
        for (const char* table : {"lt", "tsyj", "tsxj", "scxx"}) db().execute(QStringLiteral("delete from ") + table);
        for (const char* barcode : {"0000001", "0000002", "0000003"})
            db().execute("insert into scxx (kzh, tmh, jg, tj, zt) values ('1', ?, ?, ?, ?)",
                         {QString::fromLatin1(barcode), Money::fromCents(2000).toDbValue(), Money().toDbValue(),
                          QStringLiteral("馆藏")});
    }
    // What the other workstation does to a copy of the batch between 删除 and 保存.
    void lendMeanwhile(const QString& barcode) {
        vexa::frm_CHvexa desk(deskSession, db());
        lendAt(desk, kCard, barcode);
        ASSERT_EQ(count("select count(*) from lt where tmh=?", {barcode}), 1);
    }
    void reserveMeanwhile(const QString& barcode) {
        vexa::frm_tsyj desk(deskSession, db());
        reader(desk, kCard);
        this->barcode(desk, barcode);
        desk.Command2_Click();
        ASSERT_EQ(count("select count(*) from tsyj where tmh=?", {barcode}), 1);
    }
    void loseMeanwhile(const QString& barcode) {
        const catalogue::StatusChange change = catalogue::changeCopyStatus(
            db(), barcode, QStringLiteral("馆藏"), QStringLiteral("丢失"), {QStringLiteral("馆藏"), QStringLiteral("丢失")});
        ASSERT_EQ(change.outcome, catalogue::StatusOutcome::Saved) << change.message.toStdString();
    }

    static void reader(vexa::frm_tsyj& desk, const QString& card) {
        desk.Text1->setText(card);
        desk.Text1_Enter();
    }
    static void barcode(vexa::frm_tsyj& desk, const QString& b) {
        desk.Text2->setText(b);
        desk.Text2_Enter();
    }
    static void lendAt(vexa::frm_CHvexa& desk, const QString& card, const QString& barcode) {
        desk.Text1->setText(card);
        desk.Text1_Enter();
        desk.TxtTmh->setText(barcode);
        desk.TxtTmh_Enter();
    }

    QTemporaryDir home;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> dialogsScope;
    platform::TestClock clock{kToday, QTime(9, 30)};
    std::unique_ptr<platform::ClockScope> clockScope;
    std::unique_ptr<db::ServerClockScope> serverClockScope;
    std::unique_ptr<db::Database> other;  // the other workstation
    vexa::VexaSession deskSession;
    jimu::JimuSession readerSession;
    cat::CatalogueSession bookSession;
};

// Desk R has a copy pending for the reader; 读者管理 on the other workstation
// deletes him (nothing stored yet, so it may) or gives him a new card. R's
// 保存预借 finds no reader of that card and stores nothing.
TEST_P(DesksTest, AReservationForAReaderDeletedOrRenumberedMeanwhileIsRefused) {
    struct Case {
        const char* what;
        std::function<void(jimu::frmJIMU&)> meanwhile;
    };
    const Case cases[] = {
        {"deleted",
         [this](jimu::frmJIMU& f) {
             dialogs.answer(ui::Button::Yes);
             f.Delete();
         }},
        {"given a new card", [this](jimu::frmJIMU& f) { renumber(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute("delete from tsyj");
        db().execute("delete from reader");
        addReader(kCard);
        vexa::frm_tsyj desk(deskSession, db());
        reader(desk, kCard);
        barcode(desk, QStringLiteral("0000001"));
        ASSERT_EQ(desk.list().size(), 1);
        const auto form = readerManagement(*other);
        c.meanwhile(*form);
        ASSERT_EQ(count("select count(*) from reader where dzzh=?", {kCard}), 0);
        dialogs.clear();

        desk.Command2_Click();
        EXPECT_EQ(dialogs.messages(), QStringList{kReaderGone});
        EXPECT_EQ(count("select count(*) from tsyj"), 0);
        EXPECT_TRUE(desk.gReserveReader.isEmpty());
    }
}

// Desk R has copy 0000001 pending; the copies grid of 简单编目 on the other
// workstation deletes it. R's 保存预借 finds it gone, stores nothing and puts
// the arrow on its row, which 删除预借 then takes out.
TEST_P(DesksTest, AReservationOfACopyDeletedMeanwhileIsRefused) {
    vexa::frm_tsyj desk(deskSession, db());
    reader(desk, kCard);
    barcode(desk, QStringLiteral("0000002"));
    barcode(desk, QStringLiteral("0000001"));
    {
        const auto w = cataloguing(*other);
        ASSERT_EQ(w->copies().recordCount(), 3);
        deleteCopy(*w, 1);  // 0000001
        w->CmdSave_Click();
    }
    ASSERT_EQ(count("select count(*) from scxx where tmh='0000001'"), 0);
    dialogs.clear();

    desk.Command2_Click();
    EXPECT_EQ(dialogs.messages(), QStringList{kCopyGone});
    EXPECT_EQ(count("select count(*) from tsyj"), 0);
    EXPECT_EQ(desk.msgrd->text(2, 0), QStringLiteral("→"));
    desk.Command1_Click();
    desk.Command2_Click();
    EXPECT_EQ(dialogs.messages(), QStringList{kCopyGone});
    EXPECT_EQ(count("select count(*) from tsyj where tmh='0000002'"), 1);
    EXPECT_EQ(count("select count(*) from tsyj"), 1);
}

// Desk R reserves copy 0000001 before the copies grid's 删除 of it, or between
// the 删除 and the 保存: the copy is not deleted, its reservation stays, and
// the copy shows in the grid again. The record's next 保存 goes through.
TEST_P(DesksTest, AReservedCopyIsNotDeletedInTheCopiesGrid) {
    const QString refusal = QStringLiteral("图书[0000001]尚有预约，不能删除！");
    const QString question = QStringLiteral("您确认要删除图书[0000001]吗？");
    enum When { BeforeTheDelete, BeforeTheSave };
    struct Case {
        const char* what;
        When when;
        QStringList says;
    };
    const Case cases[] = {
        {"reserved before 删除", BeforeTheDelete, {refusal}},
        {"reserved between 删除 and 保存", BeforeTheSave, {question, refusal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute("delete from tsyj");
        dialogs.clear();
        const auto w = cataloguing(*other);
        vexa::frm_tsyj desk(deskSession, db());
        reader(desk, kCard);
        barcode(desk, QStringLiteral("0000001"));
        if (c.when == BeforeTheDelete) desk.Command2_Click();
        deleteCopy(*w, 1);
        if (c.when == BeforeTheSave) desk.Command2_Click();
        ASSERT_EQ(count("select count(*) from tsyj where tmh='0000001'"), 1);
        w->CmdSave_Click();
        EXPECT_EQ(dialogs.messages(), c.says);
        EXPECT_EQ(count("select count(*) from scxx where tmh='0000001'"), 1);
        EXPECT_EQ(count("select count(*) from tsyj where tmh='0000001'"), 1);
        ASSERT_EQ(w->copies().recordCount(), 3);
        EXPECT_EQ(w->TsGrd->item(0, 1)->text(), "0000001");

        if (c.when == BeforeTheSave) {  // still in 修改: saved as it stands now
            dialogs.clear();
            w->CmdSave_Click();
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
            EXPECT_EQ(count("select count(*) from scxx"), 3);
        }
    }
}

// A loan written twice is taken back by the circulation program's start-up
// clean-up together with its renewal counter; a counter an earlier clean-up left
// behind goes with its copy in the copies grid. Either way the copy's deletion and
// another copy's new price are stored by one 保存, in 简单编目 and in Marc编目.
TEST_P(DesksTest, ALeftoverRenewalCounterNeverBlocksTheCopiesGrid) {
    const QString second = QStringLiteral("000002");
    addReader(second);
    struct Case {
        const char* what;
        bool twice;  // the loan written twice and cleaned up at the start, else a counter left alone
        bool marcEditor;
    };
    const Case cases[] = {
        {"loan written twice, 简单编目", true, false},
        {"counter left behind, 简单编目", false, false},
        {"loan written twice, Marc编目", true, true},
        {"counter left behind, Marc编目", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute("delete from scxx");
        for (const char* barcode : {"0000001", "0000002", "0000003"})
            db().execute("insert into scxx (kzh, tmh, jg, tj, zt) values ('1', ?, ?, ?, ?)",
                         {QString::fromLatin1(barcode), Money::fromCents(2000).toDbValue(), Money().toDbValue(),
                          QStringLiteral("馆藏")});
        if (c.twice) {
            db().execute("update scxx set zt=? where tmh='0000001'", {QStringLiteral("借出")});
            for (const QString& card : {kCard, second})
                db().execute("insert into lt (tmh, dzzh, jcrq, yhrq) values ('0000001', ?, ?, ?)",
                             {card, kToday, kToday.addDays(30)});
        }
        db().execute("insert into tsxj (dzzh, tmh, cnt) values (?, '0000001', 1)", {kCard});
        if (c.twice) {
            EXPECT_EQ(lending::clearDuplicatedLoans(db()), 2);
            EXPECT_EQ(count("select count(*) from tsxj"), 0);
            EXPECT_EQ(count("select count(*) from scxx where tmh='0000001' and zt=?", {QStringLiteral("馆藏")}), 1);
        }

        dialogs.clear();
        if (c.marcEditor) {
            catforms::frm_MrcEdit w(bookSession, *other);
            w.show();
            w.CmbTj->setCurrentText(QStringLiteral("ISBN"));
            w.TxtTj->setText(QStringLiteral("45678"));
            w.CmdCc->click();
            w.CmdMdf_Click();
            deleteFirstCopyAndPrice(w);
        } else {
            deleteFirstCopyAndPrice(*cataloguing(*other));
        }
        QStringList says{QStringLiteral("您确认要删除图书[0000001]吗？")};
        if (c.marcEditor) says << QStringLiteral("缺少必备字段：[100]; 确认忽略该字段值吗？");  // a record without MARC text
        EXPECT_EQ(dialogs.messages(), says);
        EXPECT_EQ(count("select count(*) from scxx where tmh='0000001'"), 0);
        EXPECT_EQ(db().select("select jg from scxx where tmh='0000002'").row(0).money("jg"), Money::fromCents(2550));
        EXPECT_EQ(count("select count(*) from tsxj"), 0);
    }
}

// A copy the database's references keep is told for what it is: which copy and
// why, never as changed by another workstation when nobody changed it. Its
// deletion is taken back in the grid, the other change stays pending, and the next
// 保存 stores it.
TEST_P(DesksTest, ACopyOnLoanIsNotDeletedAndTheOtherChangesStayPending) {
    vexa::frm_CHvexa desk(deskSession, db());
    lendAt(desk, kCard, QStringLiteral("0000001"));
    ASSERT_EQ(count("select count(*) from lt where tmh='0000001'"), 1);
    const auto w = cataloguing(*other);  // reads the copy as 借出; the operator deletes it all the same
    dialogs.clear();
    deleteFirstCopyAndPrice(*w);
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("您确认要删除图书[0000001]吗？"),
                                               QStringLiteral("图书[0000001]状态为[借出]您确认要删除吗？"),
                                               QStringLiteral("图书[0000001]已借出，不能删除！")}));
    EXPECT_EQ(count("select count(*) from scxx where tmh='0000001'"), 1);
    ASSERT_EQ(w->copies().recordCount(), 3);
    EXPECT_EQ(w->TsGrd->item(0, 1)->text(), "0000001");
    EXPECT_EQ(db().select("select jg from scxx where tmh='0000002'").row(0).money("jg"), Money::fromCents(2000));
    dialogs.clear();
    w->CmdSave_Click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(db().select("select jg from scxx where tmh='0000002'").row(0).money("jg"), Money::fromCents(2550));
    EXPECT_EQ(count("select count(*) from lt where tmh='0000001'"), 1);
}

// The copy deleted in the grid, or the copy priced anew there, is lent, reserved or
// lost at another workstation before 保存, in 简单编目 (its 页码 typed anew too) and in
// Marc编目: the refusal names that copy and why, the copy stands in the grid as it is
// stored now, nothing is written, and the next 保存 stores every other change.
TEST_P(DesksTest, ACopyOfTheBatchChangedMeanwhileIsToldByNameAndTheRestIsStoredNext) {
    const QString deleted = QStringLiteral("0000001"), priced = QStringLiteral("0000002");
    const QString question = QStringLiteral("您确认要删除图书[0000001]吗？");
    struct Case {
        const char* what;
        QString barcode;  // the copy the other workstation changes
        std::function<void(const QString&)> meanwhile;
        QString told;
        QString statusNow;
    };
    const Case cases[] = {
        {"the deleted copy lent", deleted, [this](const QString& b) { lendMeanwhile(b); },
         QStringLiteral("图书[0000001]已借出，不能删除！"), QStringLiteral("借出")},
        {"the deleted copy reserved", deleted, [this](const QString& b) { reserveMeanwhile(b); },
         QStringLiteral("图书[0000001]尚有预约，不能删除！"), QStringLiteral("馆藏")},
        {"the deleted copy lost", deleted, [this](const QString& b) { loseMeanwhile(b); },
         QStringLiteral("图书[0000001]状态已被其他工作站改为[丢失]，不能删除！"), QStringLiteral("丢失")},
        {"the priced copy lent", priced, [this](const QString& b) { lendMeanwhile(b); },
         QStringLiteral("图书[0000002]已被其他工作站修改，不能保存，请查看后再修改！"), QStringLiteral("借出")},
    };
    for (const bool marcEditor : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(marcEditor ? "Marc编目, " : "简单编目, ") + c.what);
            copiesOnTheShelf();
            db().execute("update sm set ym=? where kzh='1'", {QStringLiteral("1606页")});
            std::unique_ptr<zubo::frm_SmpEdit> simple;
            std::unique_ptr<catforms::frm_MrcEdit> marc;
            if (marcEditor) marc = editing<catforms::frm_MrcEdit>(*other);
            else simple = cataloguing(*other);
            QTableWidget* grid = marcEditor ? marc->TsGrd : simple->TsGrd;
            const auto save = [&] { marcEditor ? marc->CmdSave_Click() : simple->CmdSave_Click(); };
            const auto copies = [&]() -> db::Recordset& { return marcEditor ? marc->copies() : simple->copies(); };
            if (!marcEditor) {
                simple->MrcGrd_Click(12, 1);  // 页码
                ASSERT_TRUE(simple->Vtxt->isVisible());
                simple->Vtxt->setText(QStringLiteral("1610页"));
                QTest::keyClick(simple->Vtxt, Qt::Key_Return);
            }
            dialogs.clear();
            const auto meanwhile = [&] { c.meanwhile(c.barcode); };
            if (marcEditor) deleteFirstCopyAndPrice(*marc, meanwhile);
            else deleteFirstCopyAndPrice(*simple, meanwhile);
            QStringList says{question};
            if (marcEditor) says << QStringLiteral("缺少必备字段：[100]; 确认忽略该字段值吗？");  // a record without MARC text
            says << c.told;
            EXPECT_EQ(dialogs.messages(), says);
            EXPECT_EQ(count("select count(*) from scxx"), 3);
            EXPECT_EQ(db().select("select jg from scxx where tmh=?", {priced}).row(0).money("jg"), Money::fromCents(2000));
            EXPECT_EQ(db().scalar("select ym from sm where kzh='1'").toString(), QStringLiteral("1606页"));
            // The copy named stands in the grid as it is stored now, the cursor on it.
            const int row = 0;  // 0000002 is the first copy while 0000001's deletion is pending
            ASSERT_EQ(copies().recordCount(), c.barcode == deleted ? 3 : 2);
            EXPECT_EQ(grid->item(row, 1)->text(), c.barcode);
            EXPECT_EQ(grid->item(row, 8)->text(), c.statusNow);
            EXPECT_EQ(copies().position(), row);

            dialogs.clear();
            save();
            says.clear();
            if (marcEditor) says << QStringLiteral("缺少必备字段：[100]; 确认忽略该字段值吗？");
            EXPECT_EQ(dialogs.messages(), says);
            EXPECT_EQ(db().scalar("select zt from scxx where tmh=?", {c.barcode}).toString(), c.statusNow);
            if (c.barcode == deleted) {
                EXPECT_EQ(count("select count(*) from scxx"), 3);
                EXPECT_EQ(db().select("select jg from scxx where tmh=?", {priced}).row(0).money("jg"),
                          Money::fromCents(2550));
            } else {
                EXPECT_EQ(count("select count(*) from scxx where tmh=?", {deleted}), 0);
                EXPECT_EQ(db().select("select jg from scxx where tmh=?", {priced}).row(0).money("jg"),
                          Money::fromCents(2000));
            }
            if (!marcEditor) {
                EXPECT_EQ(db().scalar("select ym from sm where kzh='1'").toString(), QStringLiteral("1610页"));
            }
        }
    }
}

// 关闭 after a refused 保存 asks before it drops the changes left pending: 是 stores
// them and closes, 否 drops them and closes; a refusal again keeps the window open
// with them. With nothing refused, 关闭 closes without a question, in either editor.
TEST_P(DesksTest, CloseAfterARefusedSaveAsksWhetherToKeepThePendingChanges) {
    const QString question =
        QStringLiteral("保存没有完成，尚有修改未保存。关闭前先保存这些修改吗？（选“否”将放弃这些修改）");
    const QString lent = QStringLiteral("图书[0000001]已借出，不能删除！");
    struct Case {
        const char* what;
        bool refused;
        ui::Button answer;
        bool closed;
        int price;  // of 0000002 after 关闭, in cents
    };
    const Case cases[] = {
        {"refused, kept", true, ui::Button::Yes, true, 2550},
        {"refused, dropped", true, ui::Button::No, true, 2000},
        {"nothing refused", false, ui::Button::None, true, 2550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        copiesOnTheShelf();
        const auto w = cataloguing(*other);
        dialogs.clear();
        deleteFirstCopyAndPrice(*w, [&] {
            if (c.refused) lendMeanwhile(QStringLiteral("0000001"));
        });
        dialogs.clear();
        if (c.answer != ui::Button::None) dialogs.answer(c.answer);
        w->CmdClose->click();
        EXPECT_EQ(dialogs.messages(), c.refused ? QStringList{question} : QStringList{});
        EXPECT_EQ(w->isVisible(), !c.closed);
        EXPECT_EQ(db().select("select jg from scxx where tmh='0000002'").row(0).money("jg"), Money::fromCents(c.price));
    }

    SCOPED_TRACE("refused again while closing, Marc编目");
    copiesOnTheShelf();
    const auto w = editing<catforms::frm_MrcEdit>(*other);
    deleteFirstCopyAndPrice(*w, [&] { lendMeanwhile(QStringLiteral("0000001")); });
    // The operator prices the copy again; meanwhile it is lent too.
    w->TsGrd_Click(2, 4);
    ASSERT_TRUE(w->TxtEd->isVisible());
    w->TxtEd->setText(QStringLiteral("26.00"));
    w->TxtEd_LostFocus();
    lendMeanwhile(QStringLiteral("0000002"));
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    w->CmdClose->click();
    EXPECT_EQ(dialogs.messages(),
              (QStringList{question, QStringLiteral("缺少必备字段：[100]; 确认忽略该字段值吗？"),
                           QStringLiteral("图书[0000002]已被其他工作站修改，不能保存，请查看后再修改！")}));
    EXPECT_TRUE(w->isVisible());
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    w->CmdClose->click();  // nothing left to refuse: stored, and closed
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(count("select count(*) from scxx"), 3);
}

// Either editor as the operator at workstation A uses it in 修改 of a record:
// a value of the record typed anew, the copies priced, 保存, 关闭.
struct RecordDesk {
    std::unique_ptr<zubo::frm_SmpEdit> simple;
    std::unique_ptr<catforms::frm_MrcEdit> marc;

    QWidget& window() const { return simple ? static_cast<QWidget&>(*simple) : *marc; }
    db::Recordset& copies() const { return simple ? simple->copies() : marc->copies(); }
    QPushButton* closeButton() const { return simple ? simple->CmdClose : marc->CmdClose; }
    void save() const { simple ? simple->CmdSave_Click() : marc->CmdSave_Click(); }
    // The 页码 (215$a) or 著者 (200$f) as the window shows it.
    QString value(int templateRow, const char* tag, const char* code) const {
        if (simple) return simple->fields()[templateRow].value;
        for (const marc::MarcRow& r : marc->table().rows())
            if (r.tag == QLatin1String(tag) && r.code == QLatin1String(code)) return r.data;
        return QStringLiteral("(none)");
    }
    void type(int templateRow, const char* tag, const char* code, const QString& text) const {
        if (simple) {
            simple->MrcGrd_Click(templateRow, 1);
            ASSERT_TRUE(simple->Vtxt->isVisible());
            simple->Vtxt->setText(text);
            QTest::keyClick(simple->Vtxt, Qt::Key_Return);
            return;
        }
        for (int i = 0; i < marc->table().rowCount(); ++i)
            if (marc->table().row(i).tag == QLatin1String(tag) && marc->table().row(i).code == QLatin1String(code))
                marc->table().row(i).data = text;
        marc->ShowMarcGrid();
    }
    void price(int gridRow, const QString& text) const {
        QLineEdit* editor = simple ? simple->TxtEd : marc->TxtEd;
        simple ? simple->TsGrd_Click(gridRow, 4) : marc->TsGrd_Click(gridRow, 4);
        ASSERT_TRUE(editor->isVisible());
        editor->setText(text);
        simple ? simple->TxtEd_LostFocus() : marc->TxtEd_LostFocus();
    }
};

// What the windows told, without the record check's questions on the record's fields
// (Marc编目 asks them of a record without MARC text; answered 是).
QStringList toldBesidesTheRecordCheck(const ui::ScriptedDialogs& dialogs) {
    QStringList told = dialogs.messages();
    told.removeIf([](const QString& m) { return m.endsWith(QStringLiteral("确认忽略该字段值吗？")); });
    return told;
}

// Workstation A prices two copies of 红楼梦 anew (0000002 30.00, 0000003 41.00) and
// types its 页码 anew, in 简单编目 or Marc编目; meanwhile the other workstation
// saves the record in its own 简单编目: its 著者, its 页码, a copy added (its number
// of copies), or its 著者 with 0000003 priced too. A's 保存 stores nothing and says
// the record was changed at another workstation; A sees the record as stored now,
// with his 页码 kept; where both typed it, the stored one is named, and Marc编目
// keeps his while 简单编目 shows the stored one; the copy both priced is shown
// as stored. The next 保存, or 关闭 answered 是, stores the rest and the window
// closes.
TEST_P(DesksTest, ARecordChangedAtAnotherWorkstationIsReadAnewAndTheNextSaveStoresTheRest) {
    const QString closing =
        QStringLiteral("保存没有完成，尚有修改未保存。关闭前先保存这些修改吗？（选“否”将放弃这些修改）");
    const QString changedNotNamed =
        QStringLiteral("书目[红楼梦]已被其他工作站修改，现已重新读取。您的修改仍保留，请查看后再保存！");
    const QString theirAuthor = QStringLiteral("曹雪芹 高鹗");
    struct Case {
        const char* what;
        std::function<void(zubo::frm_SmpEdit&)> meanwhile;  // in the other workstation's 简单编目
        QStringList told;                                    // by A's first 保存
        QString author, pages;                               // stored after A's second
        QString pagesInMarc;  // where A in Marc编目 ends otherwise: his own 页码 stands there
        int price3;                                          // of 0000003 after, cents
        int copies;                                          // bkcnt after
    };
    const auto type = [](zubo::frm_SmpEdit& w, int row, const QString& text) {
        w.MrcGrd_Click(row, 1);
        ASSERT_TRUE(w.Vtxt->isVisible());
        w.Vtxt->setText(text);
        w.Vtxt_LostFocus();
    };
    const Case cases[] = {
        {"its 著者", [&](zubo::frm_SmpEdit& w) { type(w, 2, theirAuthor); }, {changedNotNamed}, theirAuthor,
         QStringLiteral("1610页"), {}, 4100, 3},
        {"its 页码", [&](zubo::frm_SmpEdit& w) { type(w, 12, QStringLiteral("1620页")); },
         {QStringLiteral("书目[红楼梦]已被其他工作站修改，现已重新读取。下列内容其他工作站也已修改，其保存的值为："
                         "[%1]1620页。您的其他修改仍保留，请查看后再保存！")},
         QStringLiteral("曹雪芹"), QStringLiteral("1620页"), QStringLiteral("1610页"), 4100, 3},
        {"a copy added",
         [](zubo::frm_SmpEdit& w) {
             w.Txtsl->setText(QStringLiteral("1"));
             w.CmbCz->setCurrentText(QStringLiteral("二楼"));
             w.CmbCz_KeyPress();
             ASSERT_TRUE(w.TxtEd->isVisible());
             w.TxtEd->setText(QStringLiteral("0000009"));
             QTest::keyClick(w.TxtEd, Qt::Key_Return);
         },
         {changedNotNamed}, QStringLiteral("曹雪芹"), QStringLiteral("1610页"), {}, 4100, 4},
        {"its 著者 and 0000003 priced",
         [&](zubo::frm_SmpEdit& w) {
             type(w, 2, theirAuthor);
             w.TsGrd_Click(3, 4);
             ASSERT_TRUE(w.TxtEd->isVisible());
             w.TxtEd->setText(QStringLiteral("35.00"));
             w.TxtEd_LostFocus();
         },
         {changedNotNamed, QStringLiteral("图书[0000003]已被其他工作站修改，不能保存，请查看后再修改！")}, theirAuthor,
         QStringLiteral("1610页"), {}, 3500, 3},
    };
    for (const bool marcEditor : {false, true}) {
        for (const bool byClosing : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(marcEditor ? "Marc编目, " : "简单编目, ") + (byClosing ? "关闭 → 是, " : "保存, ") +
                             c.what);
                copiesOnTheShelf();
                db().execute("update sm set zzmc=?, ym=?, marc=null, bkcnt=3 where kzh='1'",
                             {QStringLiteral("曹雪芹"), QStringLiteral("1606页")});
                RecordDesk a;
                if (marcEditor) a.marc = editing<catforms::frm_MrcEdit>(*other);
                else a.simple = cataloguing(*other);
                a.type(12, "215", "a", QStringLiteral("1610页"));
                a.price(2, QStringLiteral("30.00"));
                a.price(3, QStringLiteral("41.00"));
                {
                    const auto elsewhere = cataloguing(db());
                    c.meanwhile(*elsewhere);
                    dialogs.clear();
                    elsewhere->CmdSave_Click();
                    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
                }
                const QString authorNow = db().scalar("select zzmc from sm where kzh='1'").toString();
                const QString pagesNow = db().scalar("select ym from sm where kzh='1'").toString();

                dialogs.clear();
                a.save();
                QStringList says = c.told;
                says.replaceInStrings(QStringLiteral("%1"), marcEditor ? QStringLiteral("215$a") : QStringLiteral("页码"));
                EXPECT_EQ(toldBesidesTheRecordCheck(dialogs), says);
                EXPECT_EQ(db().scalar("select zzmc from sm where kzh='1'").toString(), authorNow);
                EXPECT_EQ(db().scalar("select ym from sm where kzh='1'").toString(), pagesNow);
                EXPECT_EQ(db().select("select jg from scxx where tmh='0000002'").row(0).money("jg"), Money::fromCents(2000));
                // A sees the record as stored now with his 页码 (in 简单编目 only where B left it as read).
                EXPECT_EQ(a.value(2, "200", "f"), authorNow);
                const QString pages = marcEditor && !c.pagesInMarc.isEmpty() ? c.pagesInMarc : c.pages;
                EXPECT_EQ(a.value(12, "215", "a"), pages);
                EXPECT_TRUE(a.copies().hasPendingChanges());

                dialogs.clear();
                says.clear();
                if (byClosing) {
                    dialogs.answer(ui::Button::Yes);
                    a.closeButton()->click();
                    says << closing;
                } else {
                    a.save();
                }
                EXPECT_EQ(toldBesidesTheRecordCheck(dialogs), says);
                EXPECT_EQ(a.window().isVisible(), !byClosing);
                EXPECT_EQ(db().scalar("select zzmc from sm where kzh='1'").toString(), c.author);
                EXPECT_EQ(db().scalar("select ym from sm where kzh='1'").toString(), pages);
                EXPECT_EQ(db().select("select jg from scxx where tmh='0000002'").row(0).money("jg"), Money::fromCents(3000));
                EXPECT_EQ(db().select("select jg from scxx where tmh='0000003'").row(0).money("jg"),
                          Money::fromCents(c.price3));
                EXPECT_EQ(count("select bkcnt from sm where kzh='1'"), c.copies);
                EXPECT_EQ(count("select count(*) from scxx"), c.copies);
            }
        }
    }
}

// The record is changed again at the other workstation while A closes: 关闭 → 是
// tells it once and the window stays with A's changes read anew; the next 关闭 → 是
// stores them and closes. A record deleted at the other workstation while A adds
// its first copy is told once; nothing is kept to save against it, and 关闭 closes
// without a question.
TEST_P(DesksTest, ClosingNeverRepeatsARefusalForARecordChangedOrDeletedMeanwhile) {
    const QString closing =
        QStringLiteral("保存没有完成，尚有修改未保存。关闭前先保存这些修改吗？（选“否”将放弃这些修改）");
    const QString changed =
        QStringLiteral("书目[红楼梦]已被其他工作站修改，现已重新读取。您的修改仍保留，请查看后再保存！");
    for (const bool marcEditor : {false, true}) {
        SCOPED_TRACE(marcEditor ? "Marc编目" : "简单编目");
        {
            SCOPED_TRACE("changed twice");
            copiesOnTheShelf();
            db().execute("update sm set zzmc=?, ym=?, marc=null where kzh='1'",
                         {QStringLiteral("曹雪芹"), QStringLiteral("1606页")});
            RecordDesk a;
            if (marcEditor) a.marc = editing<catforms::frm_MrcEdit>(*other);
            else a.simple = cataloguing(*other);
            a.price(2, QStringLiteral("30.00"));
            db().execute("update sm set zzmc=? where kzh='1'", {QStringLiteral("曹雪芹著")});
            dialogs.clear();
            a.save();
            EXPECT_EQ(toldBesidesTheRecordCheck(dialogs), QStringList{changed});
            db().execute("update sm set zzmc=? where kzh='1'", {QStringLiteral("（清）曹雪芹著")});
            dialogs.clear();
            dialogs.answer(ui::Button::Yes);
            a.closeButton()->click();
            EXPECT_EQ(toldBesidesTheRecordCheck(dialogs), (QStringList{closing, changed}));
            EXPECT_TRUE(a.window().isVisible());
            EXPECT_EQ(a.value(2, "200", "f"), QStringLiteral("（清）曹雪芹著"));
            dialogs.clear();
            dialogs.answer(ui::Button::Yes);
            a.closeButton()->click();
            EXPECT_EQ(toldBesidesTheRecordCheck(dialogs), QStringList{closing});
            EXPECT_FALSE(a.window().isVisible());
            EXPECT_EQ(db().select("select jg from scxx where tmh='0000002'").row(0).money("jg"), Money::fromCents(3000));
            EXPECT_EQ(db().scalar("select zzmc from sm where kzh='1'").toString(), QStringLiteral("（清）曹雪芹著"));
        }
        {
            SCOPED_TRACE("deleted");
            db().execute("delete from sm where kzh='2'");
            db().execute("insert into sm (kzh, sm, zzmc, isbn, jg, ym, lx, kb, flh, zch, czy, bmrq) "
                         "values ('2', ?, ?, '7-111-00002-0', ?, '300页', ?, '20cm', 'I247', '2', ?, ?)",
                         {QStringLiteral("无复本"), QStringLiteral("佚名"), Money::fromCents(1500).toDbValue(),
                          QStringLiteral("图书"), QStringLiteral("王馆员"), kToday});
            std::unique_ptr<zubo::frm_SmpEdit> simple;
            std::unique_ptr<catforms::frm_MrcEdit> marc;
            const auto open = [&](auto& w) {
                w->show();
                w->CmbTj->setCurrentText(QStringLiteral("题名"));
                w->TxtTj->setText(QStringLiteral("无复本"));
                w->CmdCc->click();
                w->CmdMdf_Click();
                w->Txtsl->setText(QStringLiteral("1"));
                w->CmbCz->setCurrentText(QStringLiteral("二楼"));
                w->CmbCz_KeyPress();
                ASSERT_TRUE(w->TxtEd->isVisible());
                w->TxtEd->setText(QStringLiteral("0000009"));
                QTest::keyClick(w->TxtEd, Qt::Key_Return);
            };
            RecordDesk a;
            if (marcEditor) {
                a.marc = std::make_unique<catforms::frm_MrcEdit>(bookSession, *other);
                open(a.marc);
            } else {
                a.simple = std::make_unique<zubo::frm_SmpEdit>(bookSession, *other);
                open(a.simple);
            }
            db().execute("delete from sm where kzh='2'");
            dialogs.clear();
            a.save();
            EXPECT_EQ(toldBesidesTheRecordCheck(dialogs), QStringList{QStringLiteral("书目[无复本]已被其他工作站删除，不能保存！")});
            EXPECT_EQ(count("select count(*) from scxx where tmh='0000009'"), 0);
            EXPECT_FALSE(a.copies().hasPendingChanges());
            dialogs.clear();
            a.closeButton()->click();
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
            EXPECT_FALSE(a.window().isVisible());
            EXPECT_EQ(count("select count(*) from sm where kzh='2'"), 0);
        }
    }
}

// 编目系统维护 deletes the records without copies while a desk's 保存 of the first
// copy of one of them commits: the record found without copies keeps its copy and
// itself, the others go, and the maintenance ends without a word.
TEST_P(DesksTest, TheCatalogueMaintenanceKeepsARecordWhoseFirstCopyADeskSavedMeanwhile) {
    for (const char* kzh : {"2", "3"})
        db().execute("insert into sm (kzh, sm, zzmc, isbn, jg, ym, lx, kb, flh, zch, czy, bmrq) "
                     "values (?, ?, ?, ?, ?, ?, ?, '20cm', 'I247', ?, ?, ?)",
                     {QString::fromLatin1(kzh), QStringLiteral("无复本") + QString::fromLatin1(kzh),
                      QStringLiteral("佚名"), QStringLiteral("7-111-0000%1-0").arg(QString::fromLatin1(kzh)),
                      Money::fromCents(1500).toDbValue(), QStringLiteral("300页"), QStringLiteral("图书"),
                      QString::fromLatin1(kzh), QStringLiteral("王馆员"), kToday});
    zubo::frm_SmpEdit desk(bookSession, *other);
    desk.show();
    desk.CmbTj->setCurrentText(QStringLiteral("题名"));
    desk.TxtTj->setText(QStringLiteral("无复本2"));
    desk.CmdCc->click();
    desk.CmdMdf_Click();
    desk.Txtsl->setText(QStringLiteral("1"));
    desk.CmbCz->setCurrentText(QStringLiteral("二楼"));
    desk.CmbCz_KeyPress();
    ASSERT_TRUE(desk.TxtEd->isVisible());
    desk.TxtEd->setText(QStringLiteral("0000009"));
    QTest::keyClick(desk.TxtEd, Qt::Key_Return);

    qiro::frm_XtwhMain window(db());
    QStringList found;
    QObject::connect(&window, &qiro::frm_XtwhMain::deletingRecord, &window, [&](const QString& kzh) {
        found << kzh;
        if (kzh == QLatin1String("2")) desk.CmdSave_Click();  // committed before the record's deletion
    });
    dialogs.clear();
    window.cmdBm->click();
    EXPECT_EQ(found, (QStringList{"2", "3"}));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(window.lblCount->text(), QStringLiteral("编目系统维护成功!"));
    EXPECT_EQ(count("select count(*) from sm"), 2);
    EXPECT_EQ(count("select count(*) from sm where sm=?", {QStringLiteral("无复本3")}), 0);
    EXPECT_EQ(count("select count(*) from scxx a, sm b where a.kzh=b.kzh and a.tmh='0000009' and b.sm=?",
                    {QStringLiteral("无复本2")}),
              1);
}

// 编目系统维护 at two workstations, the first one's whole-catalogue lock ended by the
// administrator while it runs (its own connection opens anew by itself and goes
// on): the second one takes the lock and runs to 「编目系统维护成功!」; the first stops
// at its next step or before it says 成功, told in Chinese, its step undone. Either
// way the catalogue is as one run leaves it. A lock file is not lost that way.
class GuardLostTest : public DesksTest {
protected:
    void SetUp() override {
        DesksTest::SetUp();
        if (HasFatalFailure() || isSqlite()) return;
        // 红楼梦 (1) has three copies; 水浒传 and 西游记 move into the gaps, 无复本 goes.
        const QList<std::pair<const char*, const char*>> records = {
            {"9", "水浒传"}, {"5", "西游记"}, {"3", "无复本"}};
        for (const auto& [kzh, title] : records)
            db().execute("insert into sm (kzh, sm) values (?, ?)", {QString::fromLatin1(kzh), QString::fromUtf8(title)});
        for (const char* kzh : {"9", "5"})
            db().execute("insert into scxx (kzh, tmh, zt) values (?, ?, ?)",
                         {QString::fromLatin1(kzh), QStringLiteral("000000") + QLatin1String(kzh), QStringLiteral("馆藏")});
    }
    // Title, number and copies of each record, by title.
    QStringList catalogue() {
        const db::ResultTable t = db().select(
            "select sm.sm, sm.kzh, (select count(*) from scxx where scxx.kzh = sm.kzh) from sm order by sm.kzh");
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.row(r).text(0) + u':' + t.row(r).text(1) + u':' + QString::number(t.value(r, 2).toInt());
        out.sort();
        return out;
    }
    // What one run leaves.
    const QStringList maintained = {QStringLiteral("水浒传:2:1"), QStringLiteral("红楼梦:1:3"), QStringLiteral("西游记:3:1")};
    const QString lost = QStringLiteral("编目系统维护错误：") + db::WholeCatalogueLost(QStringLiteral("编目系统维护")).message();

    // The administrator ends the session of A's lock.
    void endTheLocksSession() { ASSERT_EQ(db::testing::endWholeCatalogueLockSession(*other), 1); }
    // 编目维护 at workstation B, from start to end.
    QString runAtB() {
        qiro::frm_XtwhMain b(*other);
        b.cmdBm->click();
        return b.lblCount->text();
    }
};

TEST_P(GuardLostTest, AStepUnderWayIsUndoneAndTheOtherWorkstationRunsAfter) {
    if (isSqlite()) GTEST_SKIP() << "a lock file lasts as long as its program";
    qiro::frm_XtwhMain a(db());
    QObject::connect(&a, &qiro::frm_XtwhMain::deletingRecord, &a, [&](const QString& kzh) {
        if (kzh == QLatin1String("3")) endTheLocksSession();  // before the deletion's transaction
    });
    dialogs.clear();
    a.cmdBm->click();
    EXPECT_EQ(dialogs.messages(), QStringList{lost});
    EXPECT_NE(a.lblCount->text(), QStringLiteral("编目系统维护成功!"));
    EXPECT_EQ(catalogue(), (QStringList{QStringLiteral("无复本:3:0"), QStringLiteral("水浒传:9:1"),
                                        QStringLiteral("红楼梦:1:3"), QStringLiteral("西游记:5:1")}));
    EXPECT_EQ(db().transactionDepth(), 0);

    dialogs.clear();
    EXPECT_EQ(runAtB(), QStringLiteral("编目系统维护成功!"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(catalogue(), maintained);
}

TEST_P(GuardLostTest, TheOtherWorkstationRunsMeanwhileAndTheFirstIsToldBeforeItSaysSuccess) {
    if (isSqlite()) GTEST_SKIP() << "a lock file lasts as long as its program";
    qiro::frm_XtwhMain a(db());
    QString atB;
    QObject::connect(&a, &qiro::frm_XtwhMain::recordDone, &a, [&](int k) {
        if (k != 1) return;
        endTheLocksSession();
        // B's 数据批修改 takes the lock at once, then B's 编目维护 runs.
        EXPECT_EQ(upkeep::changeCopyStatus(*other, QStringLiteral("馆藏"), QStringLiteral("在架")), 5);
        atB = runAtB();
    });
    dialogs.clear();
    a.cmdBm->click();
    EXPECT_EQ(atB, QStringLiteral("编目系统维护成功!"));
    // Every record walked, each step stored whole while the lock was held.
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("编目系统维护错误：停止时已维护3/3条记录。已经保存的：没有复本的1条书目记录已经删除；"
                                         "全部3条记录都已经维护完毕，每条都是完整的（换了控制号的记录，它的复本、剔除记录、"
                                         "图书类型和MARC记录的001字段都随它一起换了）。\n停止的原因：") +
                          db::WholeCatalogueLost(QStringLiteral("编目系统维护")).message()});
    EXPECT_NE(a.lblCount->text(), QStringLiteral("编目系统维护成功!"));
    EXPECT_EQ(catalogue(), maintained);
    EXPECT_EQ(db().transactionDepth(), 0);
}

FOLIUM_DB_TEST_BACKENDS(GuardLostTest);

// A loan at the desk and a new card number given in 读者管理 wait for each other:
// while one is under way the other gives up after the lock wait and changes
// nothing; once it is in, the loan goes with the reader to his new card, or the
// loan finds no reader of the old card.
TEST_P(DesksTest, ALoanAndANewCardNumberWaitForEachOther) {
    db().setLockWait(kLockWait);
    other->setLockWait(kLockWait);
    const QString waited = db::lockWaitMessage(kLockWait);

    {
        SCOPED_TRACE("a loan under way while the card is changed");
        const auto form = readerManagement(*other);
        vexa::frm_CHvexa desk(deskSession, db());
        {
            db::Transaction loan(db());
            lendAt(desk, kCard, QStringLiteral("0000001"));
            ASSERT_EQ(count("select count(*) from lt where dzzh=?", {kCard}), 1);
            renumber(*form);
            EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("保存错误！") + waited});
            loan.commit();
        }
        dialogs.clear();
        form->Save();  // again, still editing
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        EXPECT_EQ(count("select count(*) from lt where dzzh=?", {kNewCard}), 1);
        EXPECT_EQ(count("select count(*) from lt where dzzh=?", {kCard}), 0);
    }

    db().execute("delete from lt");
    db().execute("update scxx set zt=?", {QStringLiteral("馆藏")});
    db().execute("delete from reader");
    addReader(kCard);
    dialogs.clear();
    {
        SCOPED_TRACE("the card changed while a loan is made");
        const auto form = readerManagement(*other);
        vexa::frm_CHvexa desk(deskSession, db());
        {
            db::Transaction change(*other);
            renumber(*form);
            ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
            lendAt(desk, kCard, QStringLiteral("0000002"));
            EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("TxtTmh Error:") + waited});
            change.commit();
        }
        dialogs.clear();
        desk.TxtTmh->setText(QStringLiteral("0000002"));
        desk.TxtTmh_Enter();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您输入的读者不存在，请重新输入！")});
        EXPECT_EQ(count("select count(*) from lt"), 0);
        EXPECT_EQ(db().scalar("select zt from scxx where tmh='0000002'").toString(), QStringLiteral("馆藏"));
    }
}

// Two reservation desks, each with copies pending for the same reader (学生 may
// reserve 3): the quota is counted from what is stored when each saves, so the
// second is refused when both together pass it and stores nothing.
TEST_P(DesksTest, TwoDesksShareTheReadersQuota) {
    struct Case {
        const char* what;
        QStringList first, second;
        bool secondSaved;
    };
    const Case cases[] = {
        {"2 and 2", {"0000001", "0000002"}, {"0000003", "0000002"}, false},
        {"1 and 2", {"0000001"}, {"0000003", "0000002"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute("delete from tsyj");
        dialogs.clear();
        vexa::frm_tsyj a(deskSession, *other);
        vexa::frm_tsyj b(deskSession, db());
        reader(a, kCard);
        reader(b, kCard);
        for (const QString& x : c.first) barcode(a, x);
        for (const QString& x : c.second) barcode(b, x);
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        a.Command2_Click();
        b.Command2_Click();
        const int stored = int(c.first.size() + (c.secondSaved ? c.second.size() : 0));
        EXPECT_EQ(count("select count(*) from tsyj where dzzh=?", {kCard}), stored);
        EXPECT_EQ(dialogs.messages(),
                  c.secondSaved ? QStringList{} : QStringList{QStringLiteral("读者[000001]预约数量已满！")});
    }
}

// Desk R shows the reader's two reservations and takes out the first; the other
// desk took it out and saved first. R's 保存预借 says the shared message once,
// shows the list as stored, and R's next 保存预借 goes through.
TEST_P(DesksTest, AReservationDeletedAtAnotherDeskIsToldOnceAndTheDeskSavesAgain) {
    for (const char* b : {"0000001", "0000002"})
        db().execute("insert into tsyj (dzzh,tmh,tm,yyrq,sxrq) values (?,?,?,?,?)",
                     {kCard, QString::fromLatin1(b), QStringLiteral("红楼梦"), kToday, kToday.addDays(7)});
    vexa::frm_tsyj first(deskSession, *other);
    vexa::frm_tsyj desk(deskSession, db());
    for (vexa::frm_tsyj* d : {&first, &desk}) {
        reader(*d, kCard);
        d->msgrd_Click(1);
        d->Command1_Click();
    }
    first.Command2_Click();
    ASSERT_EQ(count("select count(*) from tsyj where tmh='0000001'"), 0);
    barcode(desk, QStringLiteral("0000003"));

    desk.Command2_Click();
    EXPECT_EQ(dialogs.messages(), QStringList{db::rowChangedMessage()});
    EXPECT_EQ(count("select count(*) from tsyj"), 1);
    ASSERT_EQ(desk.list().size(), 1);
    EXPECT_EQ(desk.list()[0].barcode, "0000002");
    EXPECT_EQ(desk.Lbl[6]->text(), "1");

    dialogs.clear();
    barcode(desk, QStringLiteral("0000003"));
    desk.Command2_Click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(count("select count(*) from tsyj where tmh='0000003'"), 1);
    EXPECT_EQ(count("select count(*) from tsyj"), 2);
}

// The two-box desk renews a copy for the reader it shows while another workstation,
// which holds the locks the renewal takes, gives him a new card in 读者管理's save or
// takes the copy back at its desk: the renewal waits for it, then renews nothing and
// the desk says so and why; the loan stays as the other workstation left it.
TEST_P(DesksTest, ARenewalThatFindsTheLoanMovedMeanwhileIsToldAtTheDesk) {
    const struct {
        const char* what;
        std::function<void(db::Database&)> meanwhile;
        QString told;
        QString borrowerAfter;  // empty: no loan left
    } cases[] = {
        {"a new card",
         [](db::Database& d) {
             const readers::ReaderRecord read = *readers::ReadReader(d, kCard);
             readers::ReaderRecord changed = read;
             changed.dzzh = kNewCard;
             readers::UpdateReader(d, read, changed);
         },
         QStringLiteral("续借没有完成：图书[0000001]已不在读者证[000001]名下，现借阅该书的读者证为[000009]"
                        "（读者证号已被更改），请重新输入读者证后再续借！"),
         kNewCard},
        {"returned at another desk",
         [](db::Database& d) { lending::returnCopy(d, QStringLiteral("0000001"), kToday); },
         QStringLiteral("续借没有完成：图书[0000001]已不在读者证[000001]名下，该书已经归还。"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute("delete from lt");
        db().execute("delete from ltjl");
        db().execute("update reader set dzzh=? where dzzh=?", {kCard, kNewCard});
        db().execute("update scxx set zt=?", {QStringLiteral("馆藏")});
        vexa::frm_CHvexa desk(deskSession, db());
        lendAt(desk, kCard, QStringLiteral("0000001"));
        ASSERT_EQ(count("select count(*) from lt where dzzh=?", {kCard}), 1);
        dialogs.clear();

        // The other workstation's change, held open until the desk waits for it.
        std::atomic<bool> changed{false};
        QString failed;
        QThread* elsewhere = QThread::create([&] {
            try {
                std::unique_ptr<db::Database> d = db::Database::open(testDatabase().connectionString());
                db::Transaction tx(*d);
                c.meanwhile(*d);
                changed = true;
                EXPECT_TRUE(db::testing::waitUntilALockIsWaitedFor(*d));
                tx.commit();
            } catch (const std::exception& e) {
                failed = QString::fromUtf8(e.what());
                changed = true;
            }
        });
        elsewhere->start();
        while (!changed) QThread::msleep(5);
        db().setLockWait(60000);
        desk.Combo1->setCurrentIndex(2);
        desk.Combo1_Click();
        desk.TxtTmh->setText(QStringLiteral("0000001"));
        desk.TxtTmh_Enter();
        elsewhere->wait();
        delete elsewhere;
        EXPECT_EQ(failed, QString());
        EXPECT_EQ(dialogs.messages(), QStringList{c.told});
        EXPECT_TRUE(desk.mCurrentReader.isEmpty());
        EXPECT_EQ(count("select count(*) from tsxj"), 0);
        if (c.borrowerAfter.isEmpty()) {
            EXPECT_EQ(count("select count(*) from lt"), 0);
        } else {
            EXPECT_EQ(db().scalar("select dzzh from lt where tmh='0000001'").toString(), c.borrowerAfter);
            EXPECT_EQ(db().scalar("select jcrq from lt where tmh='0000001'").toDate(), kToday);
        }
    }
}

FOLIUM_DB_TEST_BACKENDS(DesksTest);

}  // namespace
}  // namespace folium::testing
