// Client-side recordset over the copies (scxx, keyed by barcode) and the pool
// (tsm, generated id) on both databases.
#include "common/db/dates.h"
#include "common/db/guard/recordset.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/testing/parent_rows.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <functional>

using namespace folium::db;
using folium::Money;
using folium::db::testing::DbTest;

namespace {

// Nine columns of one record's copies, ordered by barcode, so positions 0 to 2 are 0000001 to
// 0000003.
const QString kCopies = QStringLiteral("select kzh,tmh,jc,cz,jg,tj,czy,rkrq,zt from scxx where kzh=? order by tmh");

class RecordsetTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Seeding stops when the base setup has already failed fatally.
        if (HasFatalFailure()) return;
        addCopies();
    }
    // Copies 0000001 to 0000003 of record 1, on the shelf, nothing else.
    void addCopies() {
        // scxx is emptied first, so each pass of the looping tests starts from the same three
        // rows.
        db().execute(QStringLiteral("delete from scxx"));
        folium::db::testing::ensureRecord(db(), QStringLiteral("1"));
        folium::db::testing::ensureRecord(db(), QStringLiteral("2"));  // where another writer may move one
        // Barcodes 0000001 to 0000003, priced 1000*i cents (10.00, 20.00, 30.00), accessioned on 1
        // to 3 January at 09:00.
        for (int i = 1; i <= 3; ++i)
            db().execute(QStringLiteral("insert into scxx (kzh,tmh,cz,jg,rkrq,zt) values (?,?,?,?,?,?)"),
                         {QStringLiteral("1"), QStringLiteral("000000%1").arg(i), QStringLiteral("一楼"), Money::fromCents(1000 * i).toDbValue(),
                          QDateTime(QDate(2024, 1, i), QTime(9, 0)), QStringLiteral("馆藏")});
    }
    // The recordset is opened on scxx with key tmh. updateBatch finds stored rows by that key, and
    // BatchError::key reports it.
    Recordset copies() { return Recordset::open(db(), kCopies, {QStringLiteral("1")}, QStringLiteral("scxx"), {QStringLiteral("tmh")}); }
    // Reads straight from the database, independent of any recordset, so it shows only what is
    // stored.
    QStringList barcodes() {
        QStringList out;
        for (const QVariantList& r : db().select(QStringLiteral("select tmh from scxx order by tmh")).rows)
            out << r[0].toString();
        return out;
    }
};

TEST_P(RecordsetTest, ReadsFieldsByNameAndPositionAndMoves) {
    Recordset rs = copies();
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.columnCount(), 9);
    EXPECT_FALSE(rs.bof());
    // Position 1 is tmh, and "TMH" finds the same field, so name lookup ignores case.
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("0000001"));
    EXPECT_EQ(rs.value(QStringLiteral("TMH")).toString(), QStringLiteral("0000001"));
    EXPECT_EQ(readDateTime(rs.value(QStringLiteral("rkrq"))), QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    rs.moveLast();
    // The last row was priced 1000*3 = 3000 cents.
    EXPECT_EQ(rs.row().money(QStringLiteral("jg")), Money::fromCents(3000));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // At eof there is no current row, so reading a field throws.
    EXPECT_THROW(rs.value(0), DbError);
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    // find starts at the current place: from bof it finds 0000002 at position 1. The next find for
    // 0000001 only looks further on, so it runs to eof.
    EXPECT_TRUE(rs.find(QStringLiteral("tmh"), QStringLiteral("0000002")));
    EXPECT_EQ(rs.position(), 1);
    EXPECT_FALSE(rs.find(QStringLiteral("tmh"), QStringLiteral("0000001")));  // searches onwards only
    EXPECT_TRUE(rs.eof());
    EXPECT_THROW(rs.value(QStringLiteral("nosuch")), DbError);

    // No rows, but all 27 columns of tsm. A read-only recordset refuses updateBatch even with
    // nothing pending.
    Recordset empty = Recordset::openReadOnly(db(), QStringLiteral("select top 0 * from tsm"));
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_TRUE(empty.bof() && empty.eof());
    EXPECT_EQ(empty.columnCount(), 27);
    EXPECT_THROW(empty.updateBatch(), DbError);
}

TEST_P(RecordsetTest, PendingChangesStayInMemoryUntilUpdateBatch) {
    Recordset rs = copies();
    rs.addNew({{QStringLiteral("kzh"), QStringLiteral("1")}, {QStringLiteral("tmh"), QStringLiteral("0000009")},
               {QStringLiteral("jg"), QVariant::fromValue(*Money::parse(QStringLiteral("12.50")))}, {QStringLiteral("rkrq"), QDateTime(QDate(2024, 2, 1), QTime(8, 0))}});
    EXPECT_EQ(rs.recordCount(), 4);  // the new row is visible at once
    rs.moveFirst();
    rs.setValue(QStringLiteral("cz"), QStringLiteral("二楼"));
    rs.moveNext();
    // After moveFirst and moveNext this deletes 0000002, leaving 0000001, 0000003 and 0000009
    // visible, with three changes pending: one insert, one update and one delete.
    rs.deleteCurrent();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.pendingCount(), 3);
    EXPECT_EQ(barcodes(), (QStringList{"0000001", "0000002", "0000003"}));  // nothing stored yet

    rs.updateBatch();
    EXPECT_FALSE(rs.hasPendingChanges());
    EXPECT_EQ(barcodes(), (QStringList{"0000001", "0000003", "0000009"}));
    EXPECT_EQ(db().scalar(QStringLiteral("select cz from scxx where tmh=?"), {QStringLiteral("0000001")}).toString(),
              QStringLiteral("二楼"));
    EXPECT_EQ(db().select(QStringLiteral("select jg from scxx where tmh=?"), {QStringLiteral("0000009")}).row(0).money(0),
              Money::fromCents(1250));
    // dybj was left out of addNew and is stored as 0, not null.
    EXPECT_EQ(db().scalar(QStringLiteral("select dybj from scxx where tmh=?"), {QStringLiteral("0000009")}).toInt(), 0);

    rs.updateBatch();  // nothing pending: nothing happens
    EXPECT_EQ(barcodes().size(), 3);
}

TEST_P(RecordsetTest, AFailingRowRollsBackTheWholeBatch) {
    Recordset rs = copies();
    rs.moveFirst();
    rs.setValue(QStringLiteral("zt"), QStringLiteral("借出"));
    rs.moveLast();
    rs.deleteCurrent();
    rs.addNew({{QStringLiteral("tmh"), QStringLiteral("0000005")}});
    // After 0000003 is deleted, the visible rows are 0000001, 0000002, 0000005 and 0000002 (new),
    // so the duplicate is row 3.
    rs.addNew({{QStringLiteral("tmh"), QStringLiteral("0000002")}});  // barcode already stored
    try {
        rs.updateBatch();
        FAIL() << "duplicate barcode stored";
    } catch (const BatchError& e) {
        EXPECT_FALSE(e.isConflict());
        EXPECT_EQ(e.row(), 3);
    }
    EXPECT_EQ(barcodes(), (QStringList{"0000001", "0000002", "0000003"}));
    EXPECT_EQ(db().scalar(QStringLiteral("select zt from scxx where tmh='0000001'")).toString(), QStringLiteral("馆藏"));
    // Four changes are still pending: one update, one delete and two inserts. transactionDepth 0
    // shows that the failed batch left no transaction open.
    EXPECT_EQ(rs.pendingCount(), 4);  // still pending: the operator can mend and save again
    EXPECT_EQ(db().transactionDepth(), 0);

    // Row 3 is the duplicate. Renumbered to 0000006, the whole batch goes through.
    rs.setPosition(3);
    rs.setValue(QStringLiteral("tmh"), QStringLiteral("0000006"));
    rs.updateBatch();
    EXPECT_EQ(barcodes(), (QStringList{"0000001", "0000002", "0000005", "0000006"}));
}

TEST_P(RecordsetTest, RowsChangedByAnotherWriterAreConflicts) {
    // A second connection to the same test database acts as the other writer.
    auto other = testDatabase().openAnother();
    {
        Recordset rs = copies();
        // A freshly opened recordset stands on row 0 (0000001), and that is the row this change
        // goes to.
        rs.setValue(QStringLiteral("cz"), QStringLiteral("二楼"));
        other->execute(QStringLiteral("update scxx set cz=? where tmh=?"), {QStringLiteral("三楼"), QStringLiteral("0000001")});
        try {
            rs.updateBatch();
            FAIL() << "lost update";
        } catch (const BatchError& e) {
            EXPECT_TRUE(e.isConflict());
            EXPECT_EQ(e.row(), 0);
            EXPECT_EQ(e.key(), QVariantList{QStringLiteral("0000001")});
        }
        EXPECT_EQ(db().scalar(QStringLiteral("select cz from scxx where tmh='0000001'")).toString(), QStringLiteral("三楼"));
        // Read again, the row shows what the other writer stored, and nothing of it is pending.
        EXPECT_EQ(rs.rereadRow({QStringLiteral("0000001")}), 0);
        EXPECT_EQ(rs.value(QStringLiteral("cz")).toString(), QStringLiteral("三楼"));
        EXPECT_FALSE(rs.hasPendingChanges());
        EXPECT_EQ(rs.rereadRow({QStringLiteral("0000009")}), -2);
    }
    {
        Recordset rs = copies();
        rs.moveLast();
        rs.deleteCurrent();
        rs.moveFirst();
        rs.setValue(QStringLiteral("zt"), QStringLiteral("借出"));
        // The other writer deletes the row this batch also deletes. That is a conflict, and the
        // update of row 0 in the same batch is not stored either.
        other->execute(QStringLiteral("delete from scxx where tmh=?"), {QStringLiteral("0000003")});
        EXPECT_THROW(rs.updateBatch(), BatchError);
        EXPECT_EQ(db().scalar(QStringLiteral("select zt from scxx where tmh='0000001'")).toString(), QStringLiteral("馆藏"));
    }
    {
        // Another writer changing a column this recordset did not change is no conflict.
        Recordset rs = copies();
        // czy is changed elsewhere but not here, so there is no conflict, and the stored row holds
        // both changes ("||" joins them).
        other->execute(QStringLiteral("update scxx set czy=? where tmh=?"), {QStringLiteral("李四"), QStringLiteral("0000001")});
        rs.setValue(QStringLiteral("zt"), QStringLiteral("借出"));
        rs.updateBatch();
        EXPECT_EQ(db().scalar(QStringLiteral("select czy || zt from scxx where tmh='0000001'")).toString(),
                  QStringLiteral("李四借出"));
    }
}

// A deletion goes only while the row holds every selected column as read, whatever the
// column's type; a column the recordset did not select (dybj) is not compared. The
// refused row is named; read again, it stands where it stood as stored now (or leaves
// the rows when it is gone), and the next batch stores the other deletion.
TEST_P(RecordsetTest, ADeletionComparesEverySelectedColumnAsRead) {
    auto other = testDatabase().openAnother();
    struct Case {
        const char* meanwhile;
        QString sql;
        QVariantList binds;
        bool conflict;
    };
    // Only dybj, which kCopies does not select, changes without a conflict. A change to zt, cz,
    // jg, rkrq (even by one second) or kzh blocks the deletion, and so does a deletion by the
    // other writer.
    const Case cases[] = {
        {"nothing", {}, {}, false},
        {"the label printed", "update scxx set dybj=1 where tmh='0000001'", {}, false},
        {"lent", "update scxx set zt=? where tmh='0000001'", {QStringLiteral("借出")}, true},
        {"moved", "update scxx set cz=? where tmh='0000001'", {QStringLiteral("三楼")}, true},
        {"priced anew", "update scxx set jg=? where tmh='0000001'", {Money::fromCents(1001).toDbValue()}, true},
        {"accessioned anew", "update scxx set rkrq=? where tmh='0000001'", {QDateTime(QDate(2024, 1, 1), QTime(9, 0, 1))}, true},
        {"given to another record", "update scxx set kzh='2' where tmh='0000001'", {}, true},
        {"deleted", "delete from scxx where tmh='0000001'", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        addCopies();
        Recordset rs = copies();
        rs.moveLast();
        rs.deleteCurrent();  // 0000003, unchanged by the other writer
        rs.moveFirst();
        rs.deleteCurrent();  // 0000001
        if (!c.sql.isEmpty()) other->execute(c.sql, c.binds);
        if (!c.conflict) {
            rs.updateBatch();
            EXPECT_EQ(barcodes(), QStringList{QStringLiteral("0000002")});
            continue;
        }
        try {
            rs.updateBatch();
            ADD_FAILURE() << "deleted over another writer's change";
        } catch (const BatchError& e) {
            EXPECT_TRUE(e.isConflict());
            EXPECT_EQ(e.message(), rowChangedMessage());
            EXPECT_EQ(e.key(), QVariantList{QStringLiteral("0000001")});
        }
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from scxx where tmh='0000003'")).toInt(), 1);
        EXPECT_EQ(rs.pendingCount(), 2);

        const bool gone = c.sql.startsWith(QLatin1String("delete"));
        // Reading the refused row again drops its pending deletion, so only 0000003's deletion
        // stays pending.
        const int row = rs.rereadRow({QStringLiteral("0000001")});
        EXPECT_EQ(rs.pendingCount(), 1);
        if (gone) {
            // The row is gone, so it leaves the rows and only 0000002 stays visible, since 0000003
            // is hidden as deleted.
            EXPECT_EQ(row, -1);
            EXPECT_EQ(rs.recordCount(), 1);
        } else {
            ASSERT_EQ(row, 0);
            ASSERT_EQ(rs.recordCount(), 2);
            const ResultTable now = db().select(QStringLiteral("select kzh,tmh,jc,cz,jg,tj,czy,rkrq,zt from scxx where tmh='0000001'"));
            // The reread values are checked field by field against a direct select with the same
            // column list.
            for (int column = 0; column < rs.columnCount(); ++column)
                EXPECT_EQ(rs.valueAt(0, column), now.rows[0][column]) << rs.columnNames()[column].toStdString();
            EXPECT_EQ(rs.rowState(0), RowState::Unchanged);
        }
        // This batch stores only 0000003's deletion. 0000001 remains stored unless the other
        // writer deleted it.
        rs.updateBatch();
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from scxx where tmh='0000003'")).toInt(), 0);
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from scxx where tmh='0000001'")).toInt(), gone ? 0 : 1);
    }
}

// An update compares the columns it changes and the copy's status, nothing else: a
// copy lent meanwhile is neither renumbered nor moved; moved meanwhile, it is renumbered.
TEST_P(RecordsetTest, AnUpdateOfACopyComparesItsStatusToo) {
    auto other = testDatabase().openAnother();
    struct Case {
        const char* change;
        const char* column;
        const char* value;
        const char* meanwhile;
        bool conflict;
    };
    const Case cases[] = {
        {"renumbered, lent meanwhile", "tmh", "0000099", "update scxx set zt='借出' where tmh='0000001'", true},
        {"moved, lent meanwhile", "cz", "二楼", "update scxx set zt='借出' where tmh='0000001'", true},
        {"renumbered, moved meanwhile", "tmh", "0000099", "update scxx set cz='三楼' where tmh='0000001'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        addCopies();
        Recordset rs = copies();
        rs.setValue(QString::fromUtf8(c.column), QString::fromUtf8(c.value));
        other->execute(QString::fromUtf8(c.meanwhile));
        if (c.conflict) {
            EXPECT_THROW(rs.updateBatch(), BatchError);
            // Nothing was stored: 0000001 is still first, and its cz is still 一楼.
            EXPECT_EQ(barcodes().first(), QStringLiteral("0000001"));
            EXPECT_EQ(db().scalar(QStringLiteral("select cz from scxx where tmh='0000001'")).toString(), QStringLiteral("一楼"));
        } else {
            rs.updateBatch();
            EXPECT_EQ(db().scalar(QStringLiteral("select cz from scxx where tmh='0000099'")).toString(), QStringLiteral("三楼"));
        }
    }
}

TEST_P(RecordsetTest, CancelBatchDiscardsEveryPendingChange) {
    Recordset rs = copies();
    rs.setValue(QStringLiteral("cz"), QStringLiteral("二楼"));
    rs.moveNext();
    // Row 1 is changed and then deleted. Cancelling must bring back its stored 一楼, not 三楼.
    rs.setValue(QStringLiteral("cz"), QStringLiteral("三楼"));  // changed, then deleted
    rs.deleteCurrent();
    rs.addNew({{QStringLiteral("tmh"), QStringLiteral("0000007")}});
    rs.cancelBatch();
    EXPECT_FALSE(rs.hasPendingChanges());
    ASSERT_EQ(rs.recordCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rs.valueAt(r, 1).toString(), QStringLiteral("000000%1").arg(r + 1));
        EXPECT_EQ(rs.valueAt(r, 3).toString(), QStringLiteral("一楼"));
        EXPECT_EQ(rs.rowState(r), RowState::Unchanged);
    }
    // After the cancel, updateBatch has nothing to store.
    rs.updateBatch();
    EXPECT_EQ(barcodes().size(), 3);
}

TEST_P(RecordsetTest, DeletingKeepsThePlaceUntilTheNextMove) {
    Recordset rs = copies();
    rs.moveFirst();
    rs.deleteCurrent();
    // The cursor stays on the deleted row, and reading it throws until the next move. moveNext
    // then lands on 0000002.
    EXPECT_THROW(rs.value(0), DbError);
    rs.moveNext();
    EXPECT_EQ(rs.value(QStringLiteral("tmh")).toString(), QStringLiteral("0000002"));
    rs.moveLast();
    rs.deleteCurrent();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.addNew();  // a new row deleted again never reaches the database
    rs.setValue(QStringLiteral("tmh"), QStringLiteral("0000008"));
    rs.deleteCurrent();
    // Two changes are pending, the deletions of the two stored rows. The row that was added and
    // deleted again is not counted.
    EXPECT_EQ(rs.pendingCount(), 2);
    rs.updateBatch();
    EXPECT_EQ(barcodes(), QStringList{QStringLiteral("0000002")});
}

// A row the references refuse is told as such, with its key, never as changed
// meanwhile: a new copy of a title another workstation removed, a copy deleted while
// it is on loan. Nothing of the batch stays, and the changes stay pending.
TEST_P(RecordsetTest, RowsTheReferencesRefuseAreToldWithTheirKey) {
    auto other = testDatabase().openAnother();
    struct Case {
        const char* what;
        std::function<void(Recordset&)> change;
        QString key;
    };
    const Case cases[] = {
        {"a copy of a title removed meanwhile",
         [&](Recordset& rs) {
             // Title 2 is removed from sm, so a new copy with kzh 2 has no record to refer to.
             other->execute(QStringLiteral("delete from sm where kzh=?"), {QStringLiteral("2")});
             rs.addNew({{QStringLiteral("kzh"), QStringLiteral("2")}, {QStringLiteral("tmh"), QStringLiteral("0000009")}});
         },
         QStringLiteral("0000009")},
        {"a copy on loan deleted",
         [&](Recordset& rs) {
             // A loan row in lt now refers to 0000003, so deleting that copy is refused.
             folium::db::testing::ensureReader(*other, QStringLiteral("R1"));
             other->execute(QStringLiteral("insert into lt (tmh,dzzh) values (?,?)"),
                            {QStringLiteral("0000003"), QStringLiteral("R1")});
             rs.moveLast();
             rs.deleteCurrent();
         },
         QStringLiteral("0000003")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // lt is emptied before addCopies deletes every copy, so no loan row stands in its way.
        db().execute(QStringLiteral("delete from lt"));
        addCopies();
        Recordset rs = copies();
        rs.moveFirst();
        rs.setValue(QStringLiteral("cz"), QStringLiteral("二楼"));
        c.change(rs);
        try {
            rs.updateBatch();
            ADD_FAILURE() << "stored";
        } catch (const BatchError& e) {
            EXPECT_TRUE(e.isReferenced());
            EXPECT_FALSE(e.isConflict());
            EXPECT_EQ(e.message(), referenceRefusalMessage());
            EXPECT_EQ(e.key(), QVariantList{c.key});
        }
        EXPECT_TRUE(rs.hasPendingChanges());
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from scxx where cz=?"), {QStringLiteral("二楼")}).toInt(), 0);
        EXPECT_EQ(barcodes(), (QStringList{QStringLiteral("0000001"), QStringLiteral("0000002"), QStringLiteral("0000003")}));
    }
}

TEST_P(RecordsetTest, NewPoolRowsGetTheirIdAfterTheBatch) {
    // The zero-row select gives an empty recordset with tsm's columns to add to. The key id is
    // filled in only after the batch.
    Recordset rs = Recordset::open(db(), QStringLiteral("select top 0 * from tsm"), {}, QStringLiteral("tsm"),
                                   {QStringLiteral("id")});
    // The third title, with a quote, a semicolon, a percent sign and a double dash, must come back
    // unchanged.
    for (const char* title : {"红楼梦", "水浒传", "O'Reilly; 100% -- x"}) {
        rs.addNew();
        rs.setValue(QStringLiteral("sm"), QString::fromUtf8(title));
        rs.setValue(QStringLiteral("bmrq"), QDate(2004, 3, 15));
    }
    EXPECT_TRUE(rs.value(QStringLiteral("id")).isNull());
    rs.updateBatch();
    QList<int> ids;
    for (int r = 0; r < rs.recordCount(); ++r) {
        ASSERT_FALSE(rs.valueAt(r, rs.columnIndex(QStringLiteral("id"))).isNull());
        ids << rs.valueAt(r, rs.columnIndex(QStringLiteral("id"))).toInt();
        EXPECT_EQ(db().scalar(QStringLiteral("select sm from tsm where id=?"), {ids.last()}).toString(), rs.valueAt(r, 1).toString());
    }
    // The ids rise in the order the rows were added.
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
    EXPECT_EQ(readDate(db().scalar(QStringLiteral("select bmrq from tsm where id=?"), {ids[0]})), QDate(2004, 3, 15));

    // The stored rows can be changed and deleted by their new id.
    rs.moveFirst();
    rs.setValue(QStringLiteral("zzmc"), QStringLiteral("曹雪芹"));
    rs.moveLast();
    rs.deleteCurrent();
    rs.updateBatch();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from tsm")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select zzmc from tsm where id=?"), {ids[0]}).toString(), QStringLiteral("曹雪芹"));
}

TEST_P(RecordsetTest, OperatorsKeyedByTheirOwnId) {
    // The table name is written in brackets, and here the caller supplies id. The bool bm is read
    // back as 1, then as 0.
    Recordset rs = Recordset::open(db(), QStringLiteral("select yhxm,dlm,bm,id from [user]"), {}, QStringLiteral("[user]"),
                                   {QStringLiteral("id")});
    rs.addNew({{QStringLiteral("dlm"), QStringLiteral("a")}, {QStringLiteral("yhxm"), QStringLiteral("张三")},
               {QStringLiteral("id"), 12}, {QStringLiteral("bm"), true}});
    rs.updateBatch();
    EXPECT_EQ(rs.value(QStringLiteral("id")).toInt(), 12);
    EXPECT_EQ(db().scalar(QStringLiteral("select bm from [user] where id=12")).toInt(), 1);
    rs.setValue(QStringLiteral("bm"), false);
    rs.updateBatch();
    EXPECT_EQ(db().scalar(QStringLiteral("select bm from [user] where dlm='a'")).toInt(), 0);
}

// Every test in this fixture runs on both databases.
FOLIUM_DB_TEST_BACKENDS(RecordsetTest);

}  // namespace
