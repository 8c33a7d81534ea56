// A library an older version left, upgraded with rows that name what it no longer
// has (the upgrade keeps them and lists them in the log): each is put right through
// the window that takes it. At the desks a loan of a reader or of a copy no longer
// there comes back (the copy on the shelf, the history row written) and is renewed
// for nobody; 图书剔旧 lists and weeds a copy whose record is gone, and a reservation
// by a reader no longer there goes with its copy; 读者管理 deletes a reader whose
// reservation and renewal counter name copies no longer there, and they go with him;
// 图书定义工具 shows and deletes a book type of a record gone; 预约借书 deletes a
// reservation of a copy no longer there and the circulation program's start drops a
// renewal counter that counts no loan, the reader staying; 期刊报纸订购管理 lists a
// periodical gone that subscribers or issues still name and deletes them, and 图书订购管理
// lists the lines of an order head gone and deletes them.

#include "acquisitions/yelk/frm_tsdg.h"
#include "admin/qiro/frm_tscc.h"
#include "circulation/lending/loan_list.h"
#include "circulation/lending/routines.h"
#include "circulation/vexa/frm_chvexa.h"
#include "circulation/vexa/flex_grid.h"
#include "circulation/vexa/frm_tsyj.h"
#include "circulation/vexa/frm_vexa.h"
#include "circulation/vexa/mdi_main.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/zubo/frm_tsdy.h"
#include "periodicals/wopa/frm_bkdg.h"
#include "periodicals/wopa/periodical_grid.h"
#include "readers/jimu/frm_jimu.h"
#include "readers/jimu/jimu_session.h"
#include "readers/records/reader_template.h"

#include "common/db/dates.h"
#include "common/db/guard/procedures.h"
#include "common/db/server_clock.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/older_library.h"
#include "common/db/testing/test_database.h"
#include "common/db/setup/upgrade/upgrade.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/money/money.h"
#include "common/platform/clock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace folium::testing {
namespace {

const QDate kToday(2026, 12, 14);
const QString kReader = QStringLiteral("000001");    // his reservation and counter name copies gone
const QString kBorrower = QStringLiteral("000002");  // his loan names a copy gone
const QString kGone = QStringLiteral("000009");      // a reader deleted long ago

class OrphanRowsTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::None; }

    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        dialogsScope = std::make_unique<ui::DialogsScope>(dialogs);
        clockScope = std::make_unique<platform::ClockScope>(clock);
        serverClockScope = std::make_unique<db::ServerClockScope>(clock);
        lending::registerLendingRoutines(db::ProcedureRegistry::instance());

        db::testing::createVersion1(db());
        db::testing::upgradeToVersion(db(), 26);
        // What the library holds, as the older version wrote it.
        old("insert into para (dzlx,dzdw,zdjs,jrrq,xjcs,yjsl,yjts,pl,pl1,pl2) values (?,?,?,?,?,?,?,?,?,?)",
            {QStringLiteral("学生"), QStringLiteral("二系"), 5, 30, 2, 3, 7, "1.5", "3", Money().toDbValue()});
        old("insert into \"user\" (yhxm, dlm, yhmm, zt, lt, id) values (?, ?, ?, ?, ?, ?)",
            {QStringLiteral("李流通"), "li", "stored-pass", 0, 1, 5});
        for (const QString& card : {kReader, kBorrower})
            old("insert into reader (dzzh,dzxm,dzlx,zt,yxq,sex,dzdw) values (?,?,?,?,?,?,?)",
                {card, QStringLiteral("读者") + card, QStringLiteral("学生"), QStringLiteral("有效"), QDate(2027, 1, 1),
                 QStringLiteral("女"), QStringLiteral("二系")});
        old("insert into sm (kzh,sm,zzmc) values (?,?,?)", {"K1", QStringLiteral("红楼梦"), QStringLiteral("曹雪芹")});
        const auto copy = [this](const char* barcode, const char* record, const QString& status) {
            old("insert into scxx (kzh,tmh,jg,tj,zt,rkrq) values (?,?,?,?,?,?)",
                {record, barcode, Money::fromCents(2000).toDbValue(), Money().toDbValue(), status,
                 QDateTime(kToday.addYears(-5), QTime(9, 0))});
        };
        copy("0000001", "K1", QStringLiteral("借出"));
        copy("0000002", "K1", QStringLiteral("借出"));
        copy("0000003", "K1", QStringLiteral("馆藏"));
        copy("0000009", "K9", QStringLiteral("馆藏"));  // its record is gone
        // Rows naming what is no longer there.
        const char* loan = "insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)";
        old(loan, {"0000001", kGone, kToday.addDays(-10), kToday.addDays(20)});
        old(loan, {"0000002", kGone, kToday.addDays(-10), kToday.addDays(20)});
        old(loan, {"0000008", kBorrower, kToday.addDays(-10), kToday.addDays(20)});  // its copy is gone
        const char* counter = "insert into tsxj (dzzh,tmh,cnt) values (?,?,?)";
        old(counter, {kGone, "0000001", 1});
        old(counter, {kReader, "0000006", 1});
        old(counter, {kBorrower, "0000008", 1});  // its loan is there (of a copy gone)
        const char* reservation = "insert into tsyj (dzzh,tmh,yyrq,sxrq) values (?,?,?,?)";
        old(reservation, {kGone, "0000003", kToday, kToday.addDays(7)});
        old(reservation, {kReader, "0000007", kToday, kToday.addDays(7)});
        old("insert into tsdy (tmh,kzh,lb) values (?,?,?)", {"0000009", "K9", QStringLiteral("新书")});
        // A periodical (id 1); subscribers and issues of periodical 7, and issues of
        // periodical 8, both gone.
        old("insert into qkml (bkmc,yfdh,wxlx,fxlb,bkjb,yz,dj,tdf) values (?,?,?,?,?,?,?,?)",
            {QStringLiteral("读者"), "2-1", QStringLiteral("期刊"), QStringLiteral("月　刊"), QStringLiteral("省部级"),
             QStringLiteral("中文"), Money::fromCents(500).toDbValue(), Money().toDbValue()});
        const char* subscriber = "insert into qkdh (dhhm,dhxm,qkbh,dysj,dyqs,dysl,je) values (?,?,?,?,?,?,?)";
        old(subscriber, {"D1", QStringLiteral("张三"), 7, kToday, 12, 1, Money::fromCents(6000).toDbValue()});
        old(subscriber, {"D2", QStringLiteral("李四"), 7, kToday, 12, 2, Money::fromCents(12000).toDbValue()});
        const char* issue = "insert into ddgl (qkbh,nf,qs,ydsl,sdsl,zdbj) values (?,?,?,?,?,?)";
        old(issue, {7, 2026, 1, 3, 1, 0});
        old(issue, {7, 2026, 2, 3, 0, 0});
        old(issue, {8, 2026, 1, 1, 1, 1});
        // An order head (id 1) with a line; lines of head 5, gone, one written "05".
        old("insert into tsdd (ph,ddbh,gys) values (?,?,?)", {"P1", "D1", QStringLiteral("新华书店")});
        const auto line = [this](const char* head, const QString& title, int copies, int accepted) {
            old("insert into yelk (ddph,sm,jg,sl,je,yssl) values (?,?,?,?,?,?)",
                {head, title, Money::fromCents(1000).toDbValue(), copies, Money::fromCents(1000 * copies).toDbValue(),
                 accepted});
        };
        line("1", QStringLiteral("好书"), 1, 0);
        line("5", QStringLiteral("旧书"), 2, 1);
        line("5", QStringLiteral("旧书二"), 1, 0);
        line("05", QStringLiteral("旧订"), 1, 0);
        line("", QStringLiteral("无号"), 1, 0);  // an empty head number, no head's

        db::upgradeSchema(db());
        ASSERT_EQ(db::storedSchemaVersion(db()), db::kSchemaVersion);
        listed = db().select(QStringLiteral("select count(*) from log where czy=?"), {QStringLiteral("数据库升级")})
                     .value(0, 0)
                     .toInt();
    }
    void TearDown() override {
        serverClockScope.reset();
        clockScope.reset();
        dialogsScope.reset();
        DbTest::TearDown();
    }

    void old(const char* sql, const QVariantList& binds) {
        db::testing::writeAsOlderVersion(db(), QString::fromUtf8(sql), binds);
    }
    int count(const char* sql, const QVariantList& binds = {}) {
        return db().scalar(QString::fromUtf8(sql), binds).toInt();
    }
    QString text(const char* sql, const QVariantList& binds = {}) {
        return db().scalar(QString::fromUtf8(sql), binds).toString();
    }

    vexa::VexaSession deskSession() {
        vexa::VexaSession s;
        s.loginName = "li";
        s.operatorName = QStringLiteral("李流通");
        s.password = "stored-pass";
        s.connectString = testDatabase().connectionString().toString();
        s.libraryName = QString::fromUtf8(db::testing::kTestLibraryName);
        s.userId = 5;
        return s;
    }

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> dialogsScope;
    platform::TestClock clock{kToday, QTime(9, 30)};
    std::unique_ptr<platform::ClockScope> clockScope;
    std::unique_ptr<db::ServerClockScope> serverClockScope;
    int listed = 0;  // the log rows the upgrade wrote
};

// The one-box desk and the two-box desk each: a loan of a reader no longer there,
// and one of a copy no longer there, come back in 还书 with nothing to tell (the copy
// on the shelf, the history row written, a counter of nobody gone); such a loan is
// renewed for nobody, and the desk says why.
TEST_P(OrphanRowsTest, TheDesksReturnALoanOfAReaderOrACopyNoLongerThere) {
    // 3 loans, 3 counters, 2 reservations, 1 copy, 1 book type, 2 subscribers,
    // 3 issues, 4 order lines
    EXPECT_EQ(listed, 19);
    // Each says where it is put right.
    for (const QVariantList& row :
         db().select(QStringLiteral("select bz from log where czy=?"), {QStringLiteral("数据库升级")}).rows)
        EXPECT_TRUE(row[0].toString().contains(QStringLiteral("，可在")) || row[0].toString().contains(QStringLiteral("，随")))
            << row[0].toString().toStdString();
    vexa::VexaSession session = deskSession();
    vexa::frm_vexa oneBox(session, db());
    vexa::frm_CHvexa twoBox(session, db());
    const struct {
        const char* name;
        std::function<void(int operation, const QString& barcode)> scan;
    } desks[] = {
        {"one box",
         [&](int operation, const QString& barcode) {
             oneBox.Combo1->setCurrentIndex(operation);
             oneBox.Combo1_Click();
             oneBox.Text1->setText(barcode);
             oneBox.Text1_Enter();
         }},
        {"two boxes",
         [&](int operation, const QString& barcode) {
             twoBox.Combo1->setCurrentIndex(operation);
             twoBox.Combo1_Click();
             twoBox.TxtTmh->setText(barcode);
             twoBox.TxtTmh_Enter();
         }},
    };
    bool first = true;
    for (const auto& desk : desks) {
        SCOPED_TRACE(desk.name);
        if (!first) {  // the same rows again, as the upgrade kept them
            const QString loan = QStringLiteral("insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)");
            db::testing::writeNamingNothing(db(), loan, {"0000001", kGone, kToday.addDays(-10), kToday.addDays(20)});
            db::testing::writeNamingNothing(db(), loan, {"0000002", kGone, kToday.addDays(-10), kToday.addDays(20)});
            db::testing::writeNamingNothing(db(), loan, {"0000008", kBorrower, kToday.addDays(-10), kToday.addDays(20)});
            db::testing::writeNamingNothing(db(), QStringLiteral("insert into tsxj (dzzh,tmh,cnt) values (?,?,?)"),
                                            {kGone, "0000001", 1});
            db().execute("update scxx set zt=? where tmh in ('0000001','0000002')", {QStringLiteral("借出")});
            db().execute("delete from ltjl");
        }
        first = false;
        dialogs.clear();
        // 续借 of a copy lent to a reader no longer there: told why, nothing changed.
        desk.scan(2, QStringLiteral("0000002"));
        EXPECT_EQ(dialogs.messages(), QStringList{lending::goneBorrowerNotice(QStringLiteral("0000002"), kGone).text});
        EXPECT_EQ(text("select dzzh from lt where tmh='0000002'"), kGone);
        EXPECT_EQ(db::readDate(db().scalar("select jcrq from lt where tmh='0000002'")), kToday.addDays(-10));
        EXPECT_EQ(count("select count(*) from tsxj where tmh='0000002'"), 0);

        dialogs.clear();
        for (const char* barcode : {"0000001", "0000002"}) {
            desk.scan(1, QString::fromLatin1(barcode));
            EXPECT_EQ(text("select zt from scxx where tmh=?", {barcode}), QStringLiteral("馆藏")) << barcode;
            EXPECT_EQ(count("select count(*) from ltjl where tmh=? and dzzh=? and hsrq=?", {barcode, kGone, kToday}), 1)
                << barcode;
        }
        desk.scan(1, QStringLiteral("0000008"));
        EXPECT_EQ(count("select count(*) from ltjl where tmh='0000008' and dzzh=? and hsrq=?", {kBorrower, kToday}), 1);
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_EQ(count("select count(*) from lt"), 0);
        EXPECT_EQ(count("select count(*) from tsxj where tmh='0000001'"), 0);
        // Without a loan row the barcode of a copy gone is unknown, as before.
        desk.scan(1, QStringLiteral("0000008"));
        EXPECT_EQ(dialogs.messages().size(), 1);
    }
}

// 图书剔旧 lists a copy whose record is gone (without a title) and weeds it; a copy
// reserved only by a reader no longer there is weeded, and the reservation goes with it.
TEST_P(OrphanRowsTest, WeedingListsACopyWhoseRecordIsGoneAndTakesAReservationOfNobody) {
    qiro::frm_tscc window(QStringLiteral("王管理"), db());
    window.Form_Load();
    for (const char* barcode : {"0000003", "0000009"}) {
        window.txtFrom->setText(QString::fromLatin1(barcode));
        window.txtTo->setText(QString::fromLatin1(barcode));
        window.cmdAdd->click();
    }
    ASSERT_EQ(window.pendingCount(), 2);
    EXPECT_EQ(window.pendingBarcode(1), "0000009");
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdWeed->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您确定要剔除表中所列的图书吗？")});
    EXPECT_EQ(count("select count(*) from scxx where tmh in ('0000003','0000009')"), 0);
    EXPECT_EQ(count("select count(*) from tscc where tmh in ('0000003','0000009')"), 2);
    EXPECT_EQ(text("select kzh from tscc where tmh='0000009'"), "K9");
    EXPECT_EQ(count("select count(*) from tsyj where tmh='0000003'"), 0);
}

// 图书定义工具 shows a copy's book type whose record is gone, and deletes it.
TEST_P(OrphanRowsTest, TheBookDefinitionToolShowsAndDeletesATypeOfARecordGone) {
    cat::CatalogueSession session;
    session.loginName = "li";
    session.operatorName = QStringLiteral("李流通");
    session.password = "stored-pass";
    session.connectString = testDatabase().connectionString().toString();
    session.userId = 5;
    session.libraryName = QString::fromUtf8(db::testing::kTestLibraryName);
    zubo::frm_tsdy tool(session, db());
    dialogs.clear();  // the library has no copy statuses to offer: told on opening
    tool.Combo2->setEditText(QStringLiteral("新书"));
    tool.Command5->click();
    ASSERT_EQ(tool.list()->rowCount(), 1);
    EXPECT_EQ(tool.list()->value(0, 2).toString(), "0000009");
    dialogs.answer(ui::Button::Yes);
    tool.Command7->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您确定要删除图书条码号[0000009]定义为[新书]的记录吗？")});
    EXPECT_EQ(count("select count(*) from tsdy"), 0);
}

// 读者管理 deletes a reader whose reservation and renewal counter name copies no
// longer there: they hold nothing, and go with him.
TEST_P(OrphanRowsTest, AReadersDeletionTakesHisRowsNamingCopiesNoLongerThere) {
    jimu::JimuSession session;
    session.loginName = "li";
    session.operatorName = QStringLiteral("李流通");
    session.password = "stored-pass";
    session.connectString = testDatabase().connectionString().toString();
    session.libraryName = QString::fromUtf8(db::testing::kTestLibraryName);
    session.userId = 5;
    session.cardLen = 6;
    session.readerTemplate = readers::DefaultTemplate(kToday);
    jimu::frmJIMU form(session, db());
    form.Form_Load();
    form.mf1_Click(1);
    dialogs.answer(ui::Button::Yes);
    form.Delete();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("删除的记录将不能恢复，您确定要删除？")});
    EXPECT_EQ(count("select count(*) from reader where dzzh=?", {kReader}), 0);
    EXPECT_EQ(count("select count(*) from tsyj where dzzh=?", {kReader}), 0);
    EXPECT_EQ(count("select count(*) from tsxj where dzzh=?", {kReader}), 0);
    // A reader with a loan, even of a copy no longer there, is not deleted.
    form.mf1_Click(1);
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    form.Delete();
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("读者[000002]尚有借书1册（0000008），不能删除！"));
    EXPECT_EQ(count("select count(*) from reader where dzzh=?", {kBorrower}), 1);
}

// 预约借书 lists a reader's reservation of a copy no longer there with the title it
// was made with, and deletes it; the reader stays.
TEST_P(OrphanRowsTest, TheReservationDeskDeletesAReservationOfACopyNoLongerThere) {
    vexa::VexaSession session = deskSession();
    vexa::frm_tsyj desk(session, db());
    dialogs.clear();
    desk.Text1->setText(kReader);
    desk.Text1_Enter();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    ASSERT_EQ(desk.msgrd->rowCount(), 2);
    EXPECT_EQ(desk.msgrd->text(1, 1), "0000007");
    desk.msgrd_Click(1);
    desk.Command1_Click();
    desk.Command2_Click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(count("select count(*) from tsyj where dzzh=?", {kReader}), 0);
    EXPECT_EQ(count("select count(*) from reader where dzzh=?", {kReader}), 1);
}

// The circulation program's start deletes a renewal counter whose reader has no loan
// of its copy (the copy gone); a counter whose loan is there stays, also where the
// loan names a copy or a reader no longer there (the return takes it).
TEST_P(OrphanRowsTest, TheCirculationStartDropsACounterThatCountsNoLoan) {
    vexa::VexaSession session = deskSession();
    vexa::MDI_main main(session, db());
    main.Form_Load();
    EXPECT_EQ(count("select count(*) from tsxj where dzzh=?", {kReader}), 0);
    EXPECT_EQ(count("select count(*) from reader where dzzh=?", {kReader}), 1);
    EXPECT_EQ(count("select count(*) from tsxj where dzzh=? and tmh='0000008'", {kBorrower}), 1);
    EXPECT_EQ(count("select count(*) from tsxj where dzzh=? and tmh='0000001'", {kGone}), 1);
    // Nothing else of the library is touched.
    EXPECT_EQ(count("select count(*) from lt"), 3);
    EXPECT_EQ(count("select count(*) from tsyj"), 2);
}

// 期刊报纸订购管理 lists after the catalogue each periodical gone that subscribers or
// issues still name, with empty boxes: its subscribers are deleted one by one
// (nothing counted again), then it with its issues; nothing else is offered.
TEST_P(OrphanRowsTest, TheSubscriptionWindowDeletesSubscribersAndIssuesOfAPeriodicalGone) {
    wopa::frm_bkdg window(db());
    dialogs.clear();
    window.Form_Load();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    const auto ids = [&] {
        QList<int> out;
        for (const periodicals::Periodical& p : window.periodicalList()) out << p.id;
        return out;
    };
    ASSERT_EQ(ids(), (QList<int>{1, 7, 8}));
    window.msgrd1->setRow(2);
    window.msgrd1_Click();
    EXPECT_TRUE(window.Text1[0]->text().isEmpty());
    EXPECT_EQ(window.msgrd2->rowCount(), 3);  // heading and two subscribers
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    const QString onlyDeleted = QStringLiteral("此报刊已不在报刊目录中，只能删除其订户和各期记录！");
    window.cmdmdf->click();
    window.cmdAdd->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{onlyDeleted, onlyDeleted}));
    EXPECT_EQ(window.cmdDel->text(), QStringLiteral("删除(&D)"));

    dialogs.clear();
    for (int i = 0; i < 2; ++i) {
        dialogs.answer(ui::Button::Yes);
        window.cmdDel->click();
    }
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("您确定要删除该订户吗？"), QStringLiteral("您确定要删除该订户吗？")}));
    EXPECT_EQ(count("select count(*) from qkdh"), 0);
    EXPECT_EQ(count("select count(*) from ddgl where qkbh=7 and ydsl=3"), 2);  // not counted again
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdDel->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您确定要删除这条报刊目录吗？")});
    EXPECT_EQ(count("select count(*) from ddgl where qkbh=7"), 0);
    ASSERT_EQ(ids(), (QList<int>{1, 8}));

    // A periodical gone with issues only: deleted with them at once.
    window.msgrd1->setRow(2);
    window.msgrd1_Click();
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdDel->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您确定要删除这条报刊目录吗？")});
    EXPECT_EQ(count("select count(*) from ddgl"), 0);
    EXPECT_EQ(ids(), QList<int>{1});
    EXPECT_EQ(count("select count(*) from qkml"), 1);
}

// 图书订购管理 lists after the heads one empty head for each ddph that lines carry and
// no head is ("05" and "5" of head 5, gone, and an empty one); its lines are deleted
// as any line is, and the empty head goes with the last of them; it is not changed
// nor added to.
TEST_P(OrphanRowsTest, TheOrderingWindowDeletesTheLinesOfAnOrderHeadGone) {
    yelk::frm_tsdg window(db(), QStringLiteral("王采购"));
    const auto keys = [&] {
        QStringList out;
        for (const acq::OrderHead& h : window.heads()) out << (h.goneKey ? *h.goneKey : acq::headKey(h.id));
        return out;
    };
    ASSERT_EQ(keys(), (QStringList{"1", "", "05", "5"}));
    dialogs.clear();
    window.msgrd_Click(3);
    ASSERT_EQ(window.lines().size(), 2);
    EXPECT_EQ(window.lines().at(0).sm, QStringLiteral("旧书"));
    const QString onlyDeleted = QStringLiteral("此订单已不存在，只能删除其订购图书！");
    window.cmdmdf->click();
    window.msgrd1_DblClick();
    window.msgrd_DblClick(3);
    EXPECT_EQ(dialogs.messages(), (QStringList{onlyDeleted, onlyDeleted, onlyDeleted}));
    EXPECT_EQ(window.cmdDel->text(), QStringLiteral("删除(&D)"));

    dialogs.clear();
    window.cmdDel->click();
    window.cmdDel->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(count("select count(*) from yelk where ddph='5'"), 0);
    ASSERT_EQ(keys(), (QStringList{"1", "", "05"}));
    for (const char* title : {"无号", "旧订"}) {
        window.msgrd_Click(1);
        ASSERT_EQ(window.lines().size(), 1);
        EXPECT_EQ(window.lines().at(0).sm, QString::fromUtf8(title));
        window.cmdDel->click();
    }
    EXPECT_EQ(keys(), QStringList{"1"});
    EXPECT_EQ(count("select count(*) from yelk"), 1);
    EXPECT_EQ(count("select count(*) from tsdd"), 1);
}

FOLIUM_DB_TEST_BACKENDS(OrphanRowsTest);

}  // namespace
}  // namespace folium::testing
