// A library an older version left, upgraded with rows that name what it no longer
// has (the upgrade keeps them and lists them in the log): each is put right through
// the window that takes it. At the desks a loan of a reader or of a copy no longer
// there comes back (the copy on the shelf, the history row written) and is renewed
// for nobody; 图书剔旧 lists and weeds a copy whose record is gone, and a reservation
// by a reader no longer there goes with its copy; 读者管理 deletes a reader whose
// reservation and renewal counter name copies no longer there, and they go with him;
// 图书定义工具 shows and deletes a book type of a record gone.

#include "admin/qiro/frm_tscc.h"
#include "circulation/lending/loan_list.h"
#include "circulation/lending/routines.h"
#include "circulation/vexa/frm_chvexa.h"
#include "circulation/vexa/frm_vexa.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/zubo/frm_tsdy.h"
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
        old("insert into para (dzlx,dzdw,zdjs,jrrq,xjcs,pl,pl1,pl2) values (?,?,?,?,?,?,?,?)",
            {QStringLiteral("学生"), QStringLiteral("二系"), 5, 30, 2, "1.5", "3", Money().toDbValue()});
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
        const char* reservation = "insert into tsyj (dzzh,tmh,yyrq,sxrq) values (?,?,?,?)";
        old(reservation, {kGone, "0000003", kToday, kToday.addDays(7)});
        old(reservation, {kReader, "0000007", kToday, kToday.addDays(7)});
        old("insert into tsdy (tmh,kzh,lb) values (?,?,?)", {"0000009", "K9", QStringLiteral("新书")});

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
    // 3 loans, 2 counters, 2 reservations, 1 copy, 1 book type
    EXPECT_EQ(listed, 9);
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

FOLIUM_DB_TEST_BACKENDS(OrphanRowsTest);

}  // namespace
}  // namespace folium::testing
