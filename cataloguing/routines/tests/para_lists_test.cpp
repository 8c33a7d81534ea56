// The para value lists, on both databases.
#include "cataloguing/routines/para_lists.h"

#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

using namespace folium::cat;
using folium::db::DbError;
using folium::db::testing::DbTest;

namespace {

// ---- para lists ------------------------------------------------------------

class ParaListTest : public DbTest {
protected:
    // Rows in id order holding the given gcdz values (nullopt: Null).
    void fill(const QList<std::optional<QString>>& values) {
        // Each value becomes one new row. Null is bound as a null value of string type, so the
        // cell holds Null rather than empty text.
        for (const auto& v : values)
            db().execute("insert into para (gcdz) values (?)", {v ? QVariant(*v) : QVariant(QMetaType(QMetaType::QString))});
    }
    // The column in id order, Null written as "<null>".
    QStringList column(const char* name = "gcdz") {
        QStringList out;
        // The name is pasted into the query text, so only fixed column names from these tests are
        // passed in.
        for (const auto& r : db().select(QString("select %1 from para order by id").arg(name)).rows)
            out << (r[0].isNull() ? QString("<null>") : r[0].toString());
        return out;
    }
};

TEST_P(ParaListTest, ReadersSkipNullAndEmptyCells) {
    fill({QString("A"), std::nullopt, QString("B"), QString(""), QString(" C ")});
    // SetCombo gets the lower-case name, while ReadParaList below gets "GCDZ" in upper case and
    // still reads the gcdz column.
    const ComboItems combo = SetCombo(db(), "gcdz");
    EXPECT_TRUE(combo.filled());
    EXPECT_EQ(combo.items, QStringList({"A", "B", " C "}));  // as stored
    EXPECT_EQ(ReadParaList(db(), "GCDZ"), QStringList({"A", "B", "C"}));  // the editor trims
}

// An empty para table is an error notice. Once rows exist but hold only Null or empty cells, the
// combo counts as filled with no items and gives a different notice.
TEST_P(ParaListTest, NoRowsAtAllIsAnInitialisationError) {
    const ComboItems combo = SetCombo(db(), "gczt");
    EXPECT_FALSE(combo.filled());
    EXPECT_EQ(combo.notice->text, "初始化参数错误!");
    fill({std::nullopt, QString("")});  // rows, but no item: emptied, nothing to select
    const ComboItems empty = SetCombo(db(), "gcdz");
    EXPECT_TRUE(empty.filled());
    EXPECT_TRUE(empty.items.isEmpty());
    EXPECT_EQ(empty.notice->text, QString::fromUtf8(kNoFirstItem));
}

TEST_P(ParaListTest, SavingWritesRowByRowAndNullsTheRest) {
    fill({QString("A"), std::nullopt, QString("B")});
    db().execute("update para set kb='16开' where id=(select min(id) from para)");
    // Three rows and two items: row 1 gets A, row 2 gets B, and row 3 (which held B) becomes Null.
    SaveParaList(db(), "gcdz", {"A", "B"}, {"A", "B"});
    EXPECT_EQ(column(), QStringList({"A", "B", "<null>"}));
    EXPECT_EQ(column("kb")[0], "16开");  // other lists untouched

    // Four items but only three rows, so a fourth row is inserted whose other columns, such as kb,
    // stay Null. The leading spaces of "  Y" are kept.
    SaveParaList(db(), "gcdz", {"A", "B"}, {"X", "  Y", "Z", "W"});  // longer: a row is appended
    EXPECT_EQ(column(), QStringList({"X", "  Y", "Z", "W"}));
    EXPECT_EQ(column("kb")[3], "<null>");

    // An empty list nulls every cell but keeps all four rows.
    SaveParaList(db(), "gcdz", {"X", "Y", "Z", "W"}, {});
    EXPECT_EQ(column(), QStringList({"<null>", "<null>", "<null>", "<null>"}));
}

TEST_P(ParaListTest, OnlyListColumnsAreAccepted) {
    // Injected SQL text, a column that is not a list (hmcd) and id are all refused with DbError.
    EXPECT_THROW(SetCombo(db(), "gcdz from para; drop table para --"), DbError);
    EXPECT_THROW(SaveParaList(db(), "hmcd", {}, {"1"}), DbError);
    EXPECT_THROW(ReadParaList(db(), "id"), DbError);
}

TEST_P(ParaListTest, OperatorNamesAfterAnEmptyItem) {
    // The users are inserted out of id order. The result follows id, starts with an empty entry
    // and trims " 李四 ".
    db().execute("insert into [user] (yhxm,dlm,id) values (?,?,?)", {" 李四 ", "ls", 2});
    db().execute("insert into [user] (yhxm,dlm,id) values (?,?,?)", {"张三", "zs", 1});
    EXPECT_EQ(FillUserCombo(db()), QStringList({"", "张三", "李四"}));
}

// The macro runs every test above once for each database backend the DbTest fixture provides.
FOLIUM_DB_TEST_BACKENDS(ParaListTest);

}  // namespace
