/*
 * Reads the catalogue's control numbers from sm, and the largest one that other rows name, using
 * partial expression indexes built here. Each create function pairs with a reader:
 * createControlNumberIndexes with readControlNumbers, and createNamedControlNumberIndexes with
 * largestNamedControlNumber. An index's expressions and condition are written as its reader writes
 * them, so the reader's ordered look-up can be served by the index. controlNumberColumns, taken
 * from the schema description, decides which naming columns are indexed and searched.
 */
#include "common/db/rows/control_numbers.h"

#include "common/db/database.h"
#include "common/db/schema/table.h"

#include <algorithm>
#include <limits>

namespace folium::db {

namespace {

// The index's condition and the look-ups' must read alike for the database to use it.
QString digitsOnly(Kind kind, const QString& column = QStringLiteral("kzh")) {
    // Both forms hold only for non-empty text made of the digits 0 to 9: PostgreSQL tests it with
    // a regular expression, and SQLite with glob, whose [^0-9] matches any other character.
    return (kind == Kind::PostgreSQL ? QStringLiteral("%1 ~ '^[0-9]+$'")
                                     : QStringLiteral("(%1 <> '' and %1 not glob '*[^0-9]*')"))
        .arg(column);
}

// The complement of digitsOnly for non-null text. A null kzh satisfies neither condition, so it is
// in neither index and in neither reading.
QString notDigitsOnly(Kind kind) {
    return kind == Kind::PostgreSQL ? QStringLiteral("kzh !~ '^[0-9]+$'")
                                    : QStringLiteral("(kzh = '' or kzh glob '*[^0-9]*')");
}

}  // namespace

void createControlNumberIndexes(Database& db) {
    // Descending with nulls last, as the look-up below orders on both databases.
    const QString desc = db.kind() == Kind::PostgreSQL ? QStringLiteral(" desc nulls last") : QStringLiteral(" desc");
    // With leading zeros stripped, ordering by digit count and then by text gives numeric order:
    // "100" (length 3) ranks above "0099" ("99", length 2).
    db.execute(QStringLiteral("create index if not exists ix_sm_kzh_digits on sm "
                              "(length(ltrim(kzh, '0'))%1, ltrim(kzh, '0')%1) where %2")
                   .arg(desc, digitsOnly(db.kind())));
    db.execute(QStringLiteral("create index if not exists ix_sm_kzh_other on sm (kzh) where %1").arg(notDigitsOnly(db.kind())));
}

ControlNumbers readControlNumbers(Database& db) {
    ControlNumbers n;
    // Uses the same expressions and order as ix_sm_kzh_digits, so the first row comes from the
    // index's top. The stored text is returned with its zeros.
    n.largestDigits = db.scalar(QStringLiteral("select top 1 kzh from sm where %1 "
                                               "order by length(ltrim(kzh, '0')) desc, ltrim(kzh, '0') desc")
                                    .arg(digitsOnly(db.kind())))
                          .toString();
    const ResultTable others =
        db.select(QStringLiteral("select kzh from sm where %1 order by kzh").arg(notDigitsOnly(db.kind())));
    for (const QVariantList& row : others.rows) n.others << row[0].toString();
    return n;
}

QList<ControlNumberColumn> controlNumberColumns() {
    QList<ControlNumberColumn> columns;
    for (const NamingReference& r : rowsNaming(QStringLiteral("sm")))
        if (r.key->columns.size() == 1 && r.key->parentColumns == QStringList{QStringLiteral("kzh")})
            columns << ControlNumberColumn{r.table->name, r.key->columns.first(), r.loose};
    return columns;
}

void createNamedControlNumberIndexes(Database& db) {
    const QString desc = db.kind() == Kind::PostgreSQL ? QStringLiteral(" desc nulls last") : QStringLiteral(" desc");
    for (const ControlNumberColumn& c : controlNumberColumns())
        db.execute(QStringLiteral("create index if not exists ix_%1_%2_digits on %1 "
                                  "(length(ltrim(%2, '0'))%3, ltrim(%2, '0')%3) where %4")
                       .arg(c.table, c.column, desc, digitsOnly(db.kind(), c.column)));
}

std::optional<NamedControlNumber> largestNamedControlNumber(Database& db) {
    // Ten digits up to the largest 32-bit number, else fewer digits: each an index
    // range read from its top.
    const QString largest = QString::number(std::numeric_limits<qint32>::max());
    std::optional<NamedControlNumber> found;
    for (const ControlNumberColumn& c : controlNumberColumns()) {
        const QString digits = QStringLiteral("ltrim(%1, '0')").arg(c.column);
        // The first arg fills %1 to %3. %4 (the length range) and %5 (the raw column) are left for
        // the two queries below.
        const QString select = QStringLiteral("select top 1 %1, %5 from %2 where %3 and %4 order by length(%1) desc, %1 desc")
                                   .arg(digits, c.table, digitsOnly(db.kind(), c.column));
        // The text comparison is numeric here because both sides have ten digits: "2147483648"
        // fails <= "2147483647", so that row is passed over for the next in the index.
        ResultTable top = db.select(
            select.arg(QStringLiteral("length(%1) = %2 and %1 <= ?").arg(digits).arg(largest.size()), c.column), {largest});
        if (top.rowCount() == 0)
            top = db.select(select.arg(QStringLiteral("length(%1) < %2").arg(digits).arg(largest.size()), c.column));
        if (top.rowCount() == 0) continue;
        const auto number = qint32(top.value(0, 0).toString().toLongLong());  // "" (all zeros) is 0
        // The strict > keeps the column read first when two columns hold the same largest number.
        if (!found || number > found->number) found = NamedControlNumber{number, c.table, c.column, top.value(0, 1).toString()};
    }
    return found;
}

}  // namespace folium::db
