// Records into the copy-cataloguing pool on both databases: the columns
// MarcToRow fills, a recordset without some of them, and a record list
// exported to a file, read back and imported.

#include "marcbatch/marcfile/record_list_file.h"
#include "marcbatch/marcfile/tests/marc_samples.h"
#include "marcbatch/pool/marc_to_row.h"
#include "marcbatch/pool/pool_import.h"

#include "cataloguing/marc/field_table.h"
#include "common/db/dates.h"
#include "common/db/guard/recordset.h"
#include "common/db/testing/test_database.h"
#include "common/money/money.h"
#include "common/text/gbk.h"

#include <gtest/gtest.h>

namespace folium::marcbatch {
namespace {

using db::testing::DbTest;

// Builds a MARC record text from (tag, subfield code, data) triples. Control tags get no
// indicators and the others get two blanks, and the field table assembles the record under a fixed
// leader.
QString record(const QList<std::tuple<const char*, const char*, QString>>& subfields) {
    std::vector<marc::MarcRow> rows;
    for (const auto& [tag, code, data] : subfields) {
        marc::MarcRow r;
        r.tag = tag;
        r.code = code;
        r.indicators = marc::isControlTag(r.tag) ? QString() : QStringLiteral("  ");
        r.data = data;
        rows.push_back(r);
    }
    marc::MarcFieldTable table;
    table.setRows(rows);
    marc::Leader leader;
    leader.setText(QStringLiteral("00000nam0 2200000   450 "));
    return table.MakeMarcRecord(leader);
}

TEST_P(DbTest, MarcToRowFillsThePoolColumns) {
    struct Case {
        QString price;
        qint64 cents;
        QString date;
        QDate stored;
    };
    // Each case traces one price and one 801$c date. "CNY25.50" gives 2550 cents, and 20040305 is
    // stored as 2004-03-05. "25.00元" gives 2500, and no date gives 1899-12-30. "2.5.0" is no
    // amount and gives 0, and the impossible 20040230 stores today's date.
    const QList<Case> cases = {{"CNY25.50", 2550, "20040305", QDate(2004, 3, 5)},
                               {QStringLiteral("25.00元"), 2500, "", QDate(1899, 12, 30)},
                               {"2.5.0", 0, "20040230", QDate::currentDate()}};
    // select top 0 yields an empty recordset with every tsm column, to which each case appends a
    // row; id is given as its key column.
    auto rs = db::Recordset::open(db(), "select top 0 * from tsm", {}, "tsm", {"id"});
    for (const Case& c : cases) {
        rs.addNew();
        // The two 200$a subfields check that only the first becomes sm. No notice is expected, not
        // even for the price that is no amount.
        const auto notices = MarcToRow(record({{"001", "", "1"},
                                               {"010", "a", "7-5000-4568-9"},
                                               {"010", "d", c.price},
                                               {"200", "a", QStringLiteral("第一题名")},
                                               {"200", "a", QStringLiteral("第二题名")},
                                               {"200", "f", QStringLiteral("著者")},
                                               {"801", "c", c.date}}),
                                       rs, QStringLiteral("王编目"));
        EXPECT_TRUE(notices.isEmpty());
    }
    // All three rows are stored in one batch, after every case is filled.
    rs.updateBatch();
    auto back = db::Recordset::openReadOnly(db(), "select kzh,sm,zzmc,isbn,jg,bmrq,zch,bkcnt,czy,zzm,ztc,marc from tsm order by id");
    // Rows come back in id order, which is the order of the cases, so back.row() matches c.
    ASSERT_EQ(back.recordCount(), 3);
    for (const Case& c : cases) {
        const db::Row r = back.row();
        EXPECT_EQ(r.text("kzh"), "0");
        EXPECT_EQ(r.text("sm"), QStringLiteral("第一题名"));
        EXPECT_EQ(r.text("zzmc"), QStringLiteral("著者"));
        EXPECT_EQ(r.text("isbn"), "7-5000-4568-9");
        EXPECT_EQ(r.money("jg"), Money::fromCents(c.cents)) << c.price.toStdString();
        EXPECT_EQ(r.date("bmrq"), c.stored) << c.date.toStdString();
        EXPECT_EQ(r.text("zch"), "0");
        EXPECT_EQ(r.int32("bkcnt"), 0);
        EXPECT_EQ(r.text("czy"), QStringLiteral("王编目"));
        // zzm is expected empty rather than Null-dependent, since text() is compared with isEmpty.
        EXPECT_TRUE(r.text("zzm").isEmpty());
        EXPECT_FALSE(r.text("marc").isEmpty());
        back.moveNext();
    }
}

TEST_P(DbTest, MarcToRowPassesOverColumnsTheRecordsetLacks) {
    // The recordset holds only id, sm and jg, so MarcToRow must still set sm and jg and skip every
    // other column without failing.
    auto rs = db::Recordset::open(db(), "select top 0 id,sm,jg from tsm", {}, "tsm", {"id"});
    rs.addNew();
    MarcToRow(record({{"200", "a", "t"}, {"010", "d", "3.00"}}), rs, "op");
    rs.updateBatch();
    EXPECT_EQ(db().scalar("select sm from tsm").toString(), "t");
    // bkcnt is not in the recordset, so its stored value is left to the database: either 0 or Null
    // is accepted.
    EXPECT_EQ(db().scalar("select count(*) from tsm where bkcnt=0 or bkcnt is null").toInt(), 1);
}

TEST_P(DbTest, HitListBinderSeesEveryFilledRecordset) {
    int bound = 0;
    // The binder adds the record count of each recordset it is given. One MarcToRow call on a
    // recordset with one new row gives 1.
    setHitListBinder([&](db::Recordset& rs) { bound += rs.recordCount(); });
    auto rs = db::Recordset::open(db(), "select top 0 * from tsm", {}, "tsm", {"id"});
    rs.addNew();
    MarcToRow(record({{"200", "a", "t"}}), rs, "op");
    // The binder is cleared before the test ends because its lambda captures the local bound by
    // reference.
    setHitListBinder({});
    EXPECT_EQ(bound, 1);
}

TEST_P(DbTest, ExportedListReadBackAndImportedRoundTrips) {
    QList<QByteArray> list;
    for (int i = 0; i < 5; ++i) list << testing::makeRecord(QString::number(i), QStringLiteral("题名%1").arg(i));
    // A trailing empty slot is added, and writeRecordList is expected to skip it and report 5
    // written.
    list << QByteArray();  // the empty slot the reader leaves
    QTemporaryDir dir;
    const QString path = dir.filePath("Folium2004-3-5");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_EQ(writeRecordList(out, list), 5);
    }
    const MarcFileContents back = readMarcFile(path);
    // Reading the file back yields exactly the five non-empty records, byte for byte.
    ASSERT_EQ(back.records, list.first(5));

    PoolImport import(db(), QStringLiteral("王编目"));
    // Two more entries, one empty and one of spaces, are offered to add; both are refused, so
    // added() stays at 5.
    for (const QByteArray& r : back.records + QList<QByteArray>{QByteArray(), QByteArray("  ")}) import.add(r);
    EXPECT_EQ(import.added(), 5);
    auto rows = db::Recordset::openReadOnly(db(), "select sm,marc from tsm order by id");
    ASSERT_EQ(rows.recordCount(), 5);
    for (int i = 0; i < 5; ++i, rows.moveNext()) {
        EXPECT_EQ(rows.row().text("sm"), QStringLiteral("题名%1").arg(i));
        // Re-encoding the stored marc to GBK gives back the exported bytes, so decoding on import
        // lost nothing.
        EXPECT_EQ(gbk::encode(rows.row().text("marc")), list[i]);
    }
}

FOLIUM_DB_TEST_BACKENDS(DbTest);

}  // namespace
}  // namespace folium::marcbatch
