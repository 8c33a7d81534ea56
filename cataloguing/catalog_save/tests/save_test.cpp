// The save: which row it writes, the copies' checks and their batch, the
// operator's counter; on SQLite and PostgreSQL.

#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/catalog_save/record_read_anew.h"
#include "cataloguing/catalog_save/save_command.h"
#include "marc_fixture.h"

#include "common/db/guard/procedures.h"
#include "common/db/guard/recordset.h"
#include "common/db/guard/row_as_read.h"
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
        r.asRead = asRead;
        SaveOutcome o = SaveCatalogue(db(), session, record, leader, r, copies);
        if (o.stage == SaveOutcome::Saved) {
            // What the window reads after its save: the row as written.
            hitRow = o.record.row;
            asRead.clear();
            o.record.saved.moveFirst();
            for (int c = 0; c < o.record.saved.columnCount(); ++c)
                asRead.insert(o.record.saved.columnNames().at(c).toLower(), o.record.saved.value(c));
            chkbk = {{"0", ""}};
        }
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
    QVariantMap asRead;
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

// The record is written before the copies are checked, in the same
// transaction: a refused copy leaves the record unwritten too, and the window
// keeps its new record (nothing of the number drawn stays).
TEST_P(SaveTest, ARefusedCopyLeavesTheRecordUnwrittenToo) {
    db().execute("insert into scxx (tmh,zt) values ('0000013','馆藏')");  // a copy of no title
    addCopy("0000011");
    addCopy("000012");  // one digit short
    struct Case {
        const char* barcode;  // of the second copy
        QVariant setPrice;
        QString message;
        int column;
    };
    const QVariant price = Money::fromCents(1000).toDbValue();
    const Case cases[] = {
        {"000012", price, QStringLiteral("图书条码号[000012]错误！"), 1},
        {"0000011", price, QStringLiteral("图书条码号[0000011]重复！"), 1},  // the first copy's
        {"0000013", price, QStringLiteral("图书条码号[0000013]重复！"), 1},  // stored before
        {"0000014", QVariant(), QStringLiteral("图书[0000014]套价错误！"), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        copies.setPosition(1);
        copies.setValue("tmh", QString::fromLatin1(c.barcode));
        copies.setValue("tj", c.setPrice);
        chkbk[2].second = QString::fromLatin1(c.barcode);
        const SaveOutcome o = save(true, "xs");
        ASSERT_EQ(o.stage, SaveOutcome::CopiesRefused);
        EXPECT_EQ(o.problem->notice.text, c.message);
        EXPECT_EQ(o.problem->row, 2);
        EXPECT_EQ(o.problem->column, c.column);
        EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 0);
        EXPECT_EQ(db().scalar("select count(*) from scxx").toInt(), 1);
        EXPECT_EQ(db().scalar("select tmh3 from [user] where id=4").toString(), "0000010");
        EXPECT_TRUE(copies.hasPendingChanges());
        EXPECT_EQ(record.row(0).data, "0");  // the record keeps no number that was not stored
        EXPECT_EQ(session.curKzh, 0);
    }

    copies.setValue("tj", price);
    const SaveOutcome o = save(true, "xs");
    ASSERT_EQ(o.stage, SaveOutcome::Saved);
    EXPECT_EQ(o.record.kzh, "1");
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from scxx where kzh='1'").toInt(), 2);
}

// Another workstation changed or removed the record after this one read it:
// the save is refused in the shared words before any copy is looked at,
// nothing of it is written, and the other workstation's values stay. Read
// again, the save goes through.
TEST_P(SaveTest, ARecordChangedOrRemovedElsewhereIsRefusedWithNothingWritten) {
    session.autoBarcode = false;
    auto other = testDatabase().openAnother();
    struct Case {
        const char* what;
        const char* meanwhile;  // the other workstation's statement on the record
        int rowsAfter;
    };
    for (const Case& c : {Case{"changed", "update sm set zzmc='乙' where kzh=?", 1},
                          Case{"removed", "delete from sm where kzh=?", 0}}) {
        SCOPED_TRACE(c.what);
        db().execute("delete from scxx");
        db().execute("delete from sm");
        hitRow.clear();
        asRead.clear();
        openCopies("0");
        record = testing::bookRecord("TP311");
        ASSERT_EQ(save(true, "xs").stage, SaveOutcome::Saved);
        const QString kzh = hitRow.value(0).toString();
        openCopies(kzh);
        other->execute(QString::fromUtf8(c.meanwhile), {kzh});

        record.row(5).data = QStringLiteral("数据库原理（修订）");
        addCopy("0000011");
        const QString marcBefore = other->scalar("select marc from sm where kzh=?", {kzh}).toString();
        const SaveOutcome o = save(true, "xg");
        EXPECT_EQ(o.stage, SaveOutcome::RecordChanged);
        EXPECT_TRUE(o.record.rowChanged);
        // The row as stored now comes back; a record changed is the editor's to tell once
        // it has read it anew, one removed is told here.
        EXPECT_EQ(o.recordNow.recordCount(), c.rowsAfter);
        EXPECT_EQ(o.notices.size(), c.rowsAfter == 0 ? 1 : 0);
        if (c.rowsAfter == 0) {
            EXPECT_EQ(o.notices.value(0).text, QStringLiteral("书目[数据库原理]已被其他工作站删除，不能保存！"));
        }
        EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), c.rowsAfter);
        if (c.rowsAfter == 1) {
            EXPECT_EQ(sm("sm").toString(), QStringLiteral("数据库原理"));
            EXPECT_EQ(sm("zzmc").toString(), QStringLiteral("乙"));
            EXPECT_EQ(sm("marc").toString(), marcBefore);
        }
        EXPECT_EQ(db().scalar("select count(*) from scxx").toInt(), 0);
        EXPECT_TRUE(copies.hasPendingChanges());
        EXPECT_EQ(record.row(0).data, kzh);
        if (c.rowsAfter == 0) continue;

        // Read again: this workstation's title goes in with the copy, the other's author stays.
        asRead = catsave::ColumnsByName(o.recordNow);
        EXPECT_EQ(asRead, testing::rowAsRead(db(), kzh));
        record.row(6).data = QStringLiteral("乙");
        const SaveOutcome again = save(true, "xg");
        ASSERT_EQ(again.stage, SaveOutcome::Saved) << again.notices.value(0).text.toStdString();
        EXPECT_EQ(sm("sm").toString(), QStringLiteral("数据库原理（修订）"));
        EXPECT_EQ(sm("zzmc").toString(), QStringLiteral("乙"));
        EXPECT_EQ(db().scalar("select count(*) from scxx where kzh=?", {kzh}).toInt(), 1);
    }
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
