// The references between the tables, kept by the database on both: a row naming
// nothing is refused, a parent's key change is carried or refused, its deletion
// refused or carried, and every refusal reads as one (isReferenceRefusal).
#include "common/db/setup/ddl.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/schema/column_builders.h"
#include "common/db/setup/upgrade/upgrade.h"
#include "common/db/setup/upgrade/upgrade_references.h"
#include "common/db/testing/test_database.h"
#include "common/text/describe.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include <functional>
#include <optional>

using namespace folium::db;
using folium::db::testing::DbTest;
using folium::db::testing::Schema;
using folium::db::testing::TestDatabase;

namespace {

// Rows of any described table, written from its description alone: each column a
// value of its type that no row written before holds.
class RowWriter {
public:
    RowWriter(Database& d, const QList<TableDef>& tables) : m_db(d), m_tables(tables) {}

    const TableDef& table(const QString& name) const {
        for (const TableDef& t : m_tables)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t;
        throw DbError(QStringLiteral("no description of ") + name);
    }

    static const Column& column(const TableDef& t, const QString& name) {
        for (const Column& c : t.columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c;
        throw DbError(QStringLiteral("no column ") + name);
    }

    QVariant fresh(const Column& c) {
        const int n = ++m_next;
        switch (c.type) {
        case ColumnType::Text:
        case ColumnType::LongText: {
            const QString v = QStringLiteral("V%1").arg(n);
            return c.length > 0 ? v.right(c.length) : v;
        }
        case ColumnType::Date: return QDate(2025, 1, 1).addDays(n);
        case ColumnType::DateTime: return QDateTime(QDate(2025, 1, 1).addDays(n), QTime(9, 0));
        case ColumnType::Boolean: return n % 2;
        case ColumnType::Binary: return QByteArray::number(n);
        default: return n;  // ids, whole numbers, cents, decimals
        }
    }

    struct Insert {
        QString sql;
        QVariantList binds;
        QVariantMap values;  // by column, lower case
    };

    // A row of `t` with the `given` columns (lower case); its id and every required or
    // key column a new value, where a reference names it a new row of the parent,
    // written now.
    Insert insert(const TableDef& t, QVariantMap given) {
        QStringList keyed = t.primaryKey;
        for (const QStringList& k : t.uniqueKeys) keyed += k;
        const auto wanted = [&](const Column& c) {
            return c.type == ColumnType::Id || (c.notNull && !c.defaultValue.isValid()) ||
                   keyed.contains(c.name, Qt::CaseInsensitive);
        };
        for (const ForeignKey& k : t.foreignKeys) {
            bool needed = false;
            for (const QString& c : k.columns) needed = needed || (!given.contains(c.toLower()) && wanted(column(t, c)));
            if (!needed) continue;
            const QVariantMap parent = write(table(k.parentTable));
            for (int i = 0; i < k.columns.size(); ++i) {
                const QVariant v = parent.value(k.parentColumns[i].toLower());
                given.insert(k.columns[i].toLower(), k.idAsText ? QVariant(v.toString()) : v);
            }
        }
        Insert out;
        QStringList names, marks;
        for (const Column& c : t.columns) {
            const QString name = c.name.toLower();
            if (!given.contains(name) && !wanted(c)) continue;
            const QVariant v = given.contains(name) ? given.value(name) : fresh(c);
            names << quotedPlainName(name);
            marks << QStringLiteral("?");
            out.binds << v;
            out.values.insert(name, v);
        }
        out.sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(quotedPlainName(t.name.toLower()), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        return out;
    }

    QVariantMap write(const TableDef& t) {
        const Insert row = insert(t, {});
        m_db.execute(row.sql, row.binds);
        return row.values;
    }

private:
    Database& m_db;
    const QList<TableDef>& m_tables;
    int m_next = 0;
};

class ReferencesTest : public DbTest {
protected:
    // Runs one write in a transaction of its own; the refusal it met, if any. A deferred
    // reference refuses at the commit.
    static std::optional<DbError> write(Database& d, const QString& sql, const QVariantList& binds) {
        try {
            Transaction tx(d);
            d.execute(sql, binds);
            tx.commit();
            return std::nullopt;
        } catch (const DbError& e) {
            return e;
        }
    }

    // On a new library (`prepare` adds what `tables` has beyond the schema): the
    // reference refuses a row naming nothing, written or changed to, and carries or
    // refuses its parent's key change and deletion as it declares. The rows are
    // written from the descriptions alone.
    void referenceHolds(const QList<TableDef>& tables, const TableDef& child, int index,
                        const std::function<void(Database&)>& prepare = {}) {
        const ForeignKey& k = child.foreignKeys[index];
        SCOPED_TRACE((child.name + QLatin1Char('.') + k.columns.join(QLatin1Char(','))).toStdString());
        QString error;
        auto fresh = TestDatabase::create(backend(), Schema::Tables, &error);
        ASSERT_TRUE(fresh) << error.toStdString();
        Database& d = fresh->db();
        if (prepare) prepare(d);
        RowWriter rows(d, tables);
        const TableDef& parent = rows.table(k.parentTable);
        rows.write(parent);  // one no row names
        const QVariantMap parentRow = rows.write(parent);
        QVariantList named, missing, renamed;
        for (const QString& c : k.parentColumns) {
            named << parentRow.value(c.toLower());
            missing << rows.fresh(RowWriter::column(parent, c));
            renamed << rows.fresh(RowWriter::column(parent, c));
        }
        const auto asChild = [&](QVariantList values) {
            if (k.idAsText)
                for (QVariant& v : values) v = v.toString();
            return values;
        };
        const auto equal = [](const QStringList& columns) {
            QStringList parts;
            for (const QString& c : columns) parts << quotedPlainName(c.toLower()) + QStringLiteral(" = ?");
            return parts.join(QStringLiteral(" and "));
        };
        const auto assign = [](const QStringList& columns) {
            QStringList parts;
            for (const QString& c : columns) parts << quotedPlainName(c.toLower()) + QStringLiteral(" = ?");
            return parts.join(QStringLiteral(", "));
        };
        const QString childTable = quotedPlainName(child.name.toLower()), parentTable = quotedPlainName(parent.name.toLower());
        const auto refused = [&](const QString& sql, const QVariantList& binds) {
            const std::optional<DbError> e = write(d, sql, binds);
            EXPECT_EQ(d.transactionDepth(), 0);
            if (!e) return false;
            EXPECT_TRUE(isReferenceRefusal(*e)) << e->message().toStdString();
            EXPECT_EQ(folium::describe(*e), referenceRefusalMessage());  // never the server's words
            return true;
        };
        const auto childrenNaming = [&](const QVariantList& key) {
            return d.scalar(QStringLiteral("select count(*) from %1 where %2").arg(childTable, equal(k.columns)), asChild(key))
                .toInt();
        };
        const auto insertNaming = [&](const QVariantList& key) {
            QVariantMap given;
            for (int i = 0; i < k.columns.size(); ++i) given.insert(k.columns[i].toLower(), asChild(key)[i]);
            const RowWriter::Insert row = rows.insert(child, given);
            return refused(row.sql, row.binds);
        };

        EXPECT_TRUE(insertNaming(missing)) << "a row naming nothing";
        EXPECT_EQ(childrenNaming(missing), 0);
        EXPECT_FALSE(insertNaming(named));
        EXPECT_TRUE(refused(QStringLiteral("update %1 set %2 where %3").arg(childTable, assign(k.columns), equal(k.columns)),
                            asChild(missing) + asChild(named)))
            << "a row changed to name nothing";
        EXPECT_EQ(childrenNaming(named), 1);

        // The parent's key changed: its rows follow, or it is refused.
        const bool carries = k.onUpdate == ReferenceAction::Cascade;
        EXPECT_EQ(refused(QStringLiteral("update %1 set %2 where %3")
                              .arg(parentTable, assign(k.parentColumns), equal(k.parentColumns)),
                          renamed + named),
                  !carries);
        const QVariantList now = carries ? renamed : named;
        EXPECT_EQ(childrenNaming(now), 1);

        // The parent deleted: refused, or its rows go with it.
        const bool goes = k.onDelete == ReferenceAction::Cascade;
        EXPECT_EQ(refused(QStringLiteral("delete from %1 where %2").arg(parentTable, equal(k.parentColumns)), now), !goes);
        EXPECT_EQ(childrenNaming(now), goes ? 0 : 1);
        EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from %1 where %2").arg(parentTable, equal(k.parentColumns)), now)
                      .toInt(),
                  goes ? 0 : 1);
    }
};

// Every reference the descriptions declare.
TEST_P(ReferencesTest, EachReferenceRefusesRowsNamingNothingAndCarriesOrRefusesItsParentsChanges) {
    const QList<TableDef> tables = allTables();
    int references = 0;
    for (const TableDef& t : tables)
        for (int i = 0; i < t.foreignKeys.size(); ++i, ++references) referenceHolds(tables, t, i);
    EXPECT_GT(references, 0);
}

// A line names its head by the head's id as the programs write it: "2", not "02" or
// "2.0"; a line without a head's number names nothing and is taken.
TEST_P(ReferencesTest, AnOrderLineNamesItsHeadByItsIdAsText) {
    for (int id : {1, 2}) db().execute(QStringLiteral("insert into tsdd (id, ph) values (?, ?)"), {id, QStringLiteral("P")});
    for (const char* ddph : {"02", " 2", "2.0", "", "x"})
        EXPECT_TRUE(write(db(), QStringLiteral("insert into yelk (ddph) values (?)"), {QString::fromLatin1(ddph)}))
            << ddph;
    EXPECT_FALSE(write(db(), QStringLiteral("insert into yelk (ddph) values (?)"), {QStringLiteral("2")}));
    EXPECT_FALSE(write(db(), QStringLiteral("insert into yelk (ddph) values (?)"), {QVariant()}));
    // A line's other columns change freely; its head is deleted once the line is.
    EXPECT_FALSE(write(db(), QStringLiteral("update yelk set sm = ? where ddph = ?"), {QStringLiteral("书"), QStringLiteral("2")}));
    EXPECT_FALSE(write(db(), QStringLiteral("delete from tsdd where id = ?"), {1}));
    EXPECT_FALSE(write(db(), QStringLiteral("delete from yelk where ddph = ?"), {QStringLiteral("2")}));
    EXPECT_FALSE(write(db(), QStringLiteral("delete from tsdd where id = ?"), {2}));
}

// A commit refused for a deferred reference (the schema's are checked at each
// statement; a description may defer one) leaves no transaction open, and nothing of
// it stored.
TEST_P(ReferencesTest, ARefusedCommitIsRolledBack) {
    using namespace folium::db::col;
    const TableDef parent{.name = "dparent", .columns = {id()}, .primaryKey = {}, .uniqueKeys = {}, .indexes = {}};
    const TableDef child{.name = "dchild",
                         .columns = {integer("pid")},
                         .primaryKey = {},
                         .uniqueKeys = {},
                         .indexes = {},
                         .foreignKeys = {{.columns = {"pid"}, .parentTable = "dparent", .parentColumns = {"id"}, .deferred = true}}};
    for (const TableDef& t : {parent, child})
        for (const QString& sql : createTableSql(db().kind(), t)) db().execute(sql);
    db().execute(QStringLiteral("insert into dparent (id) values (?)"), {1});
    db().execute(QStringLiteral("insert into dparent (id) values (?)"), {2});
    db().execute(QStringLiteral("insert into dchild (pid) values (?)"), {2});
    db().begin();
    db().execute(QStringLiteral("delete from dparent where id = ?"), {2});
    db().execute(QStringLiteral("insert into dparent (id) values (?)"), {3});
    try {
        db().commit();
        ADD_FAILURE() << "committed a row naming nothing";
    } catch (const DbError& e) {
        EXPECT_TRUE(isReferenceRefusal(e)) << e.message().toStdString();
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(db().transactionSpoiled());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from dparent where id in (2, 3)")).toInt(), 1);
    // The connection goes on, and another one writes meanwhile (SQLite's write lock is free).
    auto other = testDatabase().openAnother();
    other->execute(QStringLiteral("insert into dparent (id) values (?)"), {4});
    Transaction tx(db());
    db().execute(QStringLiteral("insert into dparent (id) values (?)"), {5});
    tx.commit();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from dparent")).toInt(), 4);
}

// Other refusals are no reference's.
TEST_P(ReferencesTest, OtherRefusalsAreNotTakenForOne) {
    db().execute(QStringLiteral("insert into reader (dzzh, dzxm) values (?, ?)"), {QStringLiteral("R1"), QStringLiteral("读者")});
    const std::optional<DbError> twice =
        write(db(), QStringLiteral("insert into reader (dzzh) values (?)"), {QStringLiteral("R1")});
    ASSERT_TRUE(twice);
    EXPECT_FALSE(isReferenceRefusal(*twice));
    EXPECT_TRUE(isUniqueKeyRefusal(*twice));
    EXPECT_EQ(folium::describe(*twice), twice->message());
    const std::optional<DbError> tooLong =
        write(db(), QStringLiteral("insert into lt (tmh, dzzh) values (?, ?)"), {QString(60, QLatin1Char('9')), QStringLiteral("R1")});
    ASSERT_TRUE(tooLong);
    EXPECT_FALSE(isReferenceRefusal(*tooLong));
}

// SQLite keeps the references on every connection, reading ones too.
TEST_P(ReferencesTest, EverySqliteConnectionKeepsThem) {
    if (!isSqlite()) GTEST_SKIP() << "SQLite only";
    EXPECT_EQ(db().scalar(QStringLiteral("pragma foreign_keys")).toInt(), 1);
    EXPECT_EQ(testDatabase().openAnother()->scalar(QStringLiteral("pragma foreign_keys")).toInt(), 1);
    QString error;
    auto reading = Database::openReadOnly(testDatabase().connectionString(), &error);
    ASSERT_TRUE(reading) << error.toStdString();
    EXPECT_EQ(reading->scalar(QStringLiteral("pragma foreign_keys")).toInt(), 1);
}

// A reference is its description: declared on a table of a library that has the
// table without it (beside a reference it has), the upgrade adds it, keeping and
// listing the rows that name nothing with where they are put right, and the
// references test takes it as it takes the schema's.
TEST_P(ReferencesTest, AReferenceDeclaredOnAScratchTableIsAddedByTheUpgradeAndHolds) {
    using namespace folium::db::col;
    const TableDef desk{.name = "scratch_desk",
                        .columns = {required(text("code", 10))},
                        .primaryKey = {"code"},
                        .uniqueKeys = {},
                        .indexes = {},
                        .displayName = "服务台"};
    const TableDef cart{.name = "scratch_cart", .columns = {id()}, .primaryKey = {}, .uniqueKeys = {}, .indexes = {},
                        .displayName = "书车"};
    const ForeignKey toCart{{"cart"}, "scratch_cart", {"id"}, ReferenceAction::Refuse, ReferenceAction::Refuse, "可在书车窗口中删除"};
    const ForeignKey toDesk{{"desk"}, "scratch_desk", {"code"}, ReferenceAction::Cascade, ReferenceAction::Cascade,
                            "可在服务台窗口中改正"};
    TableDef slip{.name = "scratch_slip",
                  .columns = {id(), integer("cart"), text("desk", 10)},
                  .primaryKey = {},
                  .uniqueKeys = {},
                  .indexes = {{"desk"}},
                  .foreignKeys = {toCart}};
    const auto make = [](Database& d, const QList<TableDef>& made) {
        for (const TableDef& t : made)
            for (const QString& sql : createTableSql(d.kind(), t)) d.execute(sql);
    };
    // The library as it was before the second reference was declared.
    make(db(), {desk, cart, slip});
    db().execute(QStringLiteral("insert into scratch_desk (code) values (?)"), {QStringLiteral("D1")});
    db().execute(QStringLiteral("insert into scratch_cart (id) values (?)"), {1});
    const QString insertSlip = QStringLiteral("insert into scratch_slip (cart, desk) values (?, ?)");
    db().execute(insertSlip, {1, QStringLiteral("D1")});
    db().execute(insertSlip, {1, QStringLiteral("D9")});  // a desk there never was
    db().execute(insertSlip, {QVariant(), QVariant()});
    const auto slips = [this] {
        QStringList out;
        for (const QVariantList& r : db().select(QStringLiteral("select id, cart, desk from scratch_slip order by id")).rows)
            out << QStringList{r[0].toString(), r[1].toString(), r[2].toString()}.join(QLatin1Char('|'));
        return out;
    };
    const QStringList before = slips();
    const auto logged = [this] {
        QStringList out;
        for (const QVariantList& r :
             db().select(QStringLiteral("select bz from log where czy = ? and cz = ? and xt = ? order by bz"),
                         {QStringLiteral("数据库升级"), QStringLiteral("操作"), QStringLiteral("系统管理")})
                 .rows)
            out << r[0].toString();
        return out;
    };

    // Its description gains the reference: that is the only change.
    slip.foreignKeys << toDesk;
    const QList<TableDef> tables = allTables() + QList<TableDef>{desk, cart, slip};
    EXPECT_TRUE(lacksReferences(db(), tables));
    addDeclaredReferences(db(), tables);
    EXPECT_FALSE(lacksReferences(db(), tables));
    EXPECT_EQ(db().transactionDepth(), 0);
    if (isSqlite()) {
        EXPECT_EQ(db().scalar(QStringLiteral("pragma foreign_keys")).toInt(), 1);
    }
    EXPECT_EQ(slips(), before);
    EXPECT_EQ(logged(), QStringList{"scratch_slip id=2 cart=1 desk=D9 无对应服务台，可在服务台窗口中改正"});

    // Both references refuse a new row naming nothing; the rows kept go on.
    EXPECT_TRUE(write(db(), insertSlip, {1, QStringLiteral("D8")}));
    EXPECT_TRUE(write(db(), insertSlip, {9, QStringLiteral("D1")}));
    EXPECT_FALSE(write(db(), QStringLiteral("update scratch_slip set cart = ? where id = ?"), {QVariant(), 2}));
    // As a library made with it has it.
    QString error;
    auto made = TestDatabase::create(backend(), Schema::Tables, &error);
    ASSERT_TRUE(made) << error.toStdString();
    make(made->db(), {desk, cart, slip});
    const auto referencesOf = [](Database& d) {
        const ResultTable r = d.select(
            d.kind() == Kind::SQLite
                ? QStringLiteral("select \"from\", \"table\", \"to\", on_update, on_delete from "
                                 "pragma_foreign_key_list('scratch_slip') order by id")
                : QStringLiteral("select conname, replace(pg_get_constraintdef(oid), ' NOT VALID', '') from pg_constraint "
                                 "where conrelid = cast('scratch_slip' as regclass) and contype = 'f' order by conname"));
        return r.rows;
    };
    EXPECT_EQ(referencesOf(db()), referencesOf(made->db()));
    EXPECT_EQ(referencesOf(db()).size(), 2);

    // Brought up again, it adds and lists nothing.
    addDeclaredReferences(db(), tables);
    EXPECT_EQ(logged().size(), 1);

    for (int i = 0; i < slip.foreignKeys.size(); ++i)
        referenceHolds(tables, slip, i, [&](Database& d) { make(d, {desk, cart, slip}); });
}

FOLIUM_DB_TEST_BACKENDS(ReferencesTest);

}  // namespace
