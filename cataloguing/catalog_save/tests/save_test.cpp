// The save: which row it writes, the copies' checks and their batch, the
// operator's counter; on SQLite and PostgreSQL.

#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/catalog_save/save_command.h"
#include "marc_fixture.h"

#include "common/db/procedures.h"
#include "common/db/recordset.h"
#include "common/db/testing/test_database.h"
#include "cataloguing/routines/operator_settings.h"
#include "common/platform/clock.h"

#include <gtest/gtest.h>

namespace folium::catsave {
namespace {

class SaveTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        registerCatalogueRoutines(db::ProcedureRegistry::instance());
        db().execute("insert into [user] (yhxm,dlm,id,tmh1,tmh2,tmh3) values ('王编目','wang',4,'0000001','0000100','0000010')");
        session.operatorName = QStringLiteral("王编目");
        session.userId = 4;
        session.barcodeLen = 7;
        session.barcodeStep = 1;
        session.autoBarcode = true;
        session.barcodeCur = "0000010";
        session.barcodeEnd = "0000100";
        openCopies("0");
    }
    void openCopies(const QString& kzh) {
        copies = db::Recordset::open(db(), "select kzh,tmh,jc,cz,jg,tj,czy,rkrq,zt from scxx where kzh=?", {kzh},
                                     "scxx", {"tmh"});
    }
    // A copy as the holdings grid adds it.
    void addCopy(const QString& barcode, const QVariant& price = Money::fromCents(2550).toDbValue()) {
        copies.addNew({{"kzh", QString::number(session.curKzh)}, {"tmh", barcode}, {"jc", ""}, {"cz", QStringLiteral("一楼")},
                       {"jg", price}, {"tj", price}, {"czy", session.operatorName},
                       {"rkrq", QDateTime(QDate(2026, 12, 13), QTime(10, 0))}, {"zt", QStringLiteral("馆藏")}});
        chkbk << qMakePair(QString::number(copies.recordCount()), barcode);
    }
    SaveOutcome save(bool fromCatalogue, const char* state) {
        SaveRequest r;
        r.fromCatalogue = fromCatalogue;
        r.editState = QString::fromLatin1(state);
        if (!hitRow.isEmpty()) r.hit = HitRow{hitRow.value(0).toString(), hitRow.value(10).toString(), hitRow.value(11)};
        r.newBarcodes = chkbk;
        SaveOutcome o = SaveCatalogue(db(), session, record, leader, r, copies);
        if (o.stage >= SaveOutcome::RecordWritten) hitRow = o.record.row;
        if (o.stage == SaveOutcome::Saved) chkbk = {{"0", ""}};
        return o;
    }
    QVariant sm(const char* column) {
        return db().scalar(QStringLiteral("select %1 from sm where kzh=?").arg(column), {hitRow.value(0)});
    }

    cat::CatalogueSession session;
    marc::MarcFieldTable record = testing::bookRecord("TP311");
    marc::Leader leader;
    db::Recordset copies;
    QList<QPair<QString, QString>> chkbk{{"0", ""}};
    QVariantList hitRow;
    platform::TestClock clock{QDate(2026, 12, 13), QTime(10, 0)};
    platform::ClockScope clockScope{clock};
};

TEST_P(SaveTest, ANewTitleWithTwoCopiesThenEditsKeepItsCallNumber) {
    db().execute("insert into sm (kzh,flh,zch) values ('7','TP311','4')");
    // Two copies with barcodes from the operator's range.
    for (int i = 0; i < 2; ++i) addCopy(cat::GetTmh(session).value);
    SaveOutcome o = save(true, "xs");
    ASSERT_EQ(o.stage, SaveOutcome::Saved) << o.notices.value(0).text.toStdString();
    EXPECT_EQ(o.record.kzh, "8");
    EXPECT_EQ(sm("zch").toString(), "5");
    EXPECT_EQ(sm("bkcnt").toInt(), 2);
    const QString text = sm("marc").toString();
    EXPECT_EQ(marc::MarcGetField(text, u"001", u""), "8");
    EXPECT_TRUE(QRegularExpression("^\\d{14}\\.0$").match(marc::MarcGetField(text, u"005", u"")).hasMatch());
    const db::ResultTable stored = db().select("select tmh,kzh,zt from scxx order by tmh");
    ASSERT_EQ(stored.rowCount(), 2);
    EXPECT_EQ(stored.value(0, 0).toString(), "0000011");
    EXPECT_EQ(stored.value(1, 0).toString(), "0000012");
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(stored.value(r, 1).toString(), "8");
        EXPECT_EQ(stored.value(r, 2).toString(), QStringLiteral("馆藏"));
    }
    EXPECT_EQ(db().scalar("select tmh3 from [user] where id=4").toString(), "0000012");

    // Edited and saved again: the same row, the same call number.
    record.row(5).data = QStringLiteral("数据库原理（修订）");
    o = save(true, "xg");
    ASSERT_EQ(o.stage, SaveOutcome::Saved);
    EXPECT_EQ(o.record.kzh, "8");
    EXPECT_EQ(sm("zch").toString(), "5");
    EXPECT_EQ(sm("sm").toString(), QStringLiteral("数据库原理（修订）"));
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 2);

    // Another class: a new sequence number of that class.
    db().execute("insert into sm (kzh,flh,zch) values ('3','TP312','9')");
    record.row(12).data = QStringLiteral("TP312");
    o = save(true, "xg");
    ASSERT_EQ(o.stage, SaveOutcome::Saved);
    EXPECT_EQ(o.record.kzh, "8");
    EXPECT_EQ(sm("zch").toString(), "10");
}

TEST_P(SaveTest, CopyChecksStopAtTheirCellAfterTheRecordIsWritten) {
    addCopy("0000011");
    addCopy("000012");  // one digit short
    SaveOutcome o = save(true, "xs");
    ASSERT_EQ(o.stage, SaveOutcome::CopiesRefused);
    EXPECT_EQ(o.problem->notice.text, QStringLiteral("图书条码号[000012]错误！"));
    EXPECT_EQ(o.problem->row, 2);
    EXPECT_EQ(o.problem->column, 1);
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from scxx").toInt(), 0);
    EXPECT_TRUE(copies.hasPendingChanges());

    // Corrected, and saved again in the state "xg": the same record gets the copies.
    copies.setPosition(1);
    copies.setValue("tmh", "0000011");
    chkbk[2].second = "0000011";
    o = save(true, "xg");
    ASSERT_EQ(o.stage, SaveOutcome::CopiesRefused);
    EXPECT_EQ(o.problem->notice.text, QStringLiteral("图书条码号[0000011]重复！"));
    EXPECT_EQ(o.problem->row, 2);

    db().execute("insert into scxx (kzh,tmh,zt) values ('99','0000013','馆藏')");
    copies.setValue("tmh", "0000013");
    chkbk[2].second = "0000013";
    o = save(true, "xg");
    ASSERT_EQ(o.stage, SaveOutcome::CopiesRefused);
    EXPECT_EQ(o.problem->notice.text, QStringLiteral("图书条码号[0000013]重复！"));
    EXPECT_EQ(o.problem->row, 2);

    copies.setValue("tmh", "0000014");
    chkbk[2].second = "0000014";
    copies.setValue("tj", QVariant());
    o = save(true, "xg");
    EXPECT_EQ(o.problem->notice.text, QStringLiteral("图书[0000014]套价错误！"));
    EXPECT_EQ(o.problem->column, 5);

    copies.setValue("tj", Money::fromCents(1000).toDbValue());
    o = save(true, "xg");
    ASSERT_EQ(o.stage, SaveOutcome::Saved);
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from scxx where kzh=?", {o.record.kzh}).toInt(), 2);
}

TEST_P(SaveTest, WithoutCopiesOrAutomaticBarcodes) {
    session.autoBarcode = false;
    SaveOutcome o = save(false, "xg");  // a pool hit: always a new record
    ASSERT_EQ(o.stage, SaveOutcome::Saved);
    EXPECT_EQ(o.record.kzh, "1");
    EXPECT_EQ(db().scalar("select tmh3 from [user] where id=4").toString(), "0000010");

    // Every copy of a catalogued record deleted: the deletions are written.
    db().execute("insert into scxx (kzh,tmh,zt) values ('1','0000050','馆藏')");
    openCopies("1");
    copies.moveFirst();
    copies.deleteCurrent();
    o = save(true, "xg");
    ASSERT_EQ(o.stage, SaveOutcome::Saved);
    EXPECT_EQ(db().scalar("select count(*) from scxx").toInt(), 0);
}

TEST_P(SaveTest, AnUnknownStateIsRefused) {
    const SaveOutcome o = save(true, "");
    EXPECT_EQ(o.stage, SaveOutcome::Refused);
    EXPECT_EQ(o.notices.value(0).text, QStringLiteral("书目编辑状态错误，请与管理员联系！"));
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 0);
}

FOLIUM_DB_TEST_BACKENDS(SaveTest);

}  // namespace
}  // namespace folium::catsave
