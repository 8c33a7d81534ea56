// 读者管理's 删除 of a reader it shows, while a loan desk on another workstation
// lends to him, fines him or takes his reservation, or another workstation changes
// or deletes him: refused (naming what he holds, or with the shared message), the
// reader and what the desk did stay. A loan under way keeps the deletion waiting.

#include "jimu_fixture.h"

#include "readers/jimu/frm_jimu.h"

#include "circulation/lending/fines.h"
#include "circulation/lending/loans.h"
#include "circulation/lending/reservations.h"
#include "common/db/lock_wait.h"
#include "common/db/guard/row_as_read.h"

#include <functional>

namespace folium::jimu::testing {
namespace {

const QString kCard = QStringLiteral("000001");
const QDate kToday(2026, 12, 14);

void lend(db::Database& desk, const QString& barcode) {
    const lending::LoanResult r = lending::lendCopy(desk, barcode, kCard, lending::LendingRules{5, 30, 1}, kToday);
    ASSERT_TRUE(r.lent());
}

void fine(db::Database& desk, const QString& amount) {
    lending::ChargeInput in;
    in.barcode = QStringLiteral("0000005");
    in.card = kCard;
    in.category = lending::kFineDamage;
    in.dueText = amount;
    in.paidText = QStringLiteral("0");
    in.status = lending::readerForFine(desk, kCard)->status;  // as the desk looked him up
    in.today = kToday;
    ASSERT_TRUE(lending::chargeFine(desk, in).written);
}

void reserve(db::Database& desk, const QString& barcode) {
    ASSERT_TRUE(lending::saveReservations(
                    desk, {lending::newReservation({barcode, QStringLiteral("红楼梦"), {}}, kCard, kToday, 7)}, {})
                    .saved());
}

class ReaderDeleteTest : public JimuDbTest {
protected:
    void SetUp() override {
        JimuDbTest::SetUp();
        desk = testDatabase().openAnother();
        db().execute("update para set yjsl=3, yjts=7, ws=1 where dzlx=?", {QStringLiteral("学生")});
        db().execute("insert into sm (kzh, sm) values ('1', '红楼梦')");
        for (const char* barcode : {"0000005", "0000006", "0000007"})
            db().execute("insert into scxx (kzh, tmh, zt) values ('1', ?, '馆藏')", {QString::fromLatin1(barcode)});
    }
    void TearDown() override {
        desk.reset();
        JimuDbTest::TearDown();
    }
    // The reader without loans, arrears or reservations, shown in a new 读者管理.
    std::unique_ptr<frmJIMU> showFreshReader() {
        for (const char* table : {"lt", "fk", "tsyj", "reader"}) db().execute(QStringLiteral("delete from %1").arg(table));
        db().execute("update scxx set zt='馆藏'");
        addReader(kCard, QStringLiteral("王五"));
        auto form = std::make_unique<frmJIMU>(session, db());
        form->Form_Load();
        form->mf1_Click(1);
        dialogs.clear();
        return form;
    }
    QString stored(const char* sql) { return db().scalar(QString::fromLatin1(sql), {kCard}).toString(); }

    std::unique_ptr<db::Database> desk;  // the other workstation
};

struct Meanwhile {
    const char* what;
    std::function<void(db::Database&)> run;
    QString told;
};

TEST_P(ReaderDeleteTest, AReaderWhoGotLoansFinesOrReservationsOrChangedMeanwhileStays) {
    const QString changed = QStringLiteral("删除错误！") + db::rowChangedMessage();
    const Meanwhile cases[] = {
        {"a loan and a 5.00 fine",
         [](db::Database& d) {
             lend(d, QStringLiteral("0000005"));
             fine(d, QStringLiteral("5.00"));
         },
         QStringLiteral("读者[000001]尚有借书1册（0000005）、欠款5.00元，不能删除！")},
        {"two loans",
         [](db::Database& d) {
             lend(d, QStringLiteral("0000006"));
             lend(d, QStringLiteral("0000005"));
         },
         QStringLiteral("读者[000001]尚有借书2册（0000005、0000006），不能删除！")},
        {"a fine", [](db::Database& d) { fine(d, QStringLiteral("0.50")); },
         QStringLiteral("读者[000001]尚有欠款0.50元，不能删除！")},
        {"a reservation", [](db::Database& d) { reserve(d, QStringLiteral("0000007")); },
         QStringLiteral("读者[000001]尚有预约1册（0000007），不能删除！")},
        {"his phone changed",
         [](db::Database& d) {
             readers::ReaderRecord r = *readers::ReadReader(d, kCard);
             const readers::ReaderRecord read = r;
             r.dh = QStringLiteral("5550123");
             readers::UpdateReader(d, read, r);
         },
         changed},
    };
    for (const Meanwhile& c : cases) {
        SCOPED_TRACE(c.what);
        const auto form = showFreshReader();
        c.run(*desk);
        const QString phone = stored("select dh from reader where dzzh=?");
        dialogs.answer(ui::Button::Yes);
        form->Delete();
        EXPECT_EQ(dialogs.messages(),
                  (QStringList{QStringLiteral("删除的记录将不能恢复，您确定要删除？"), c.told}));
        EXPECT_EQ(stored("select dzxm from reader where dzzh=?"), QStringLiteral("王五"));
        EXPECT_EQ(stored("select dh from reader where dzzh=?"), phone);
        EXPECT_EQ(form->readerCount(), 1);
    }

    // Deleted meanwhile in 读者管理 on the other workstation: the shared message.
    const auto form = showFreshReader();
    frmJIMU other(session, *desk);
    other.Form_Load();
    other.mf1_Click(1);
    dialogs.answer(ui::Button::Yes);
    other.Delete();
    ASSERT_EQ(stored("select count(*) from reader where dzzh=?"), QStringLiteral("0"));
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    form->Delete();
    EXPECT_EQ(dialogs.messages().value(1), changed);
}

// A loan under way at the desk: the deletion waits for it (here in vain, so it is
// refused and nothing is deleted) and, once the loan is in, names it.
TEST_P(ReaderDeleteTest, ALoanUnderWayKeepsTheDeletionWaiting) {
    const auto form = showFreshReader();
    db().setLockWait(300);
    {
        db::Transaction loan(*desk);
        lend(*desk, QStringLiteral("0000005"));
        dialogs.answer(ui::Button::Yes);
        form->Delete();
        EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("删除错误！") + db::lockWaitMessage(300));
        loan.commit();
    }
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    form->Delete();
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("读者[000001]尚有借书1册（0000005），不能删除！"));
    EXPECT_EQ(stored("select count(*) from reader where dzzh=?"), QStringLiteral("1"));
    EXPECT_EQ(stored("select count(*) from lt where dzzh=?"), QStringLiteral("1"));
}

FOLIUM_DB_TEST_BACKENDS(ReaderDeleteTest);

}  // namespace
}  // namespace folium::jimu::testing
