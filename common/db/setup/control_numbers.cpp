/*
 * Splits sm's text control numbers into digits-only ones and all others, gives each part a partial
 * index, and reads the largest digits-only number and the list of the rest. A null kzh meets
 * neither condition, so it appears in neither result.
 */
#include "common/db/setup/control_numbers.h"

#include "common/db/database.h"

namespace folium::db {

namespace {

// The index's condition and the look-ups' must read alike for the database to use it.
QString digitsOnly(Kind kind) {
    // SQLite's glob would count the empty string as digits only, since it holds no non-digit, so
    // it is ruled out here. The PostgreSQL pattern already needs at least one digit.
    return kind == Kind::PostgreSQL ? QStringLiteral("kzh ~ '^[0-9]+$'")
                                    : QStringLiteral("(kzh <> '' and kzh not glob '*[^0-9]*')");
}

QString notDigitsOnly(Kind kind) {
    return kind == Kind::PostgreSQL ? QStringLiteral("kzh !~ '^[0-9]+$'")
                                    : QStringLiteral("(kzh = '' or kzh glob '*[^0-9]*')");
}

}  // namespace

void createControlNumberIndexes(Database& db) {
    // Descending with nulls last, as the look-up below orders on both databases.
    const QString desc = db.kind() == Kind::PostgreSQL ? QStringLiteral(" desc nulls last") : QStringLiteral(" desc");
    db.execute(QStringLiteral("create index if not exists ix_sm_kzh_digits on sm "
                              "(length(ltrim(kzh, '0'))%1, ltrim(kzh, '0')%1) where %2")
                   .arg(desc, digitsOnly(db.kind())));
    db.execute(QStringLiteral("create index if not exists ix_sm_kzh_other on sm (kzh) where %1").arg(notDigitsOnly(db.kind())));
}

ControlNumbers readControlNumbers(Database& db) {
    ControlNumbers n;
    // Comparing the length after leading zeros, then the text, orders by value without a cast:
    // "0099" becomes "99", two digits, which ranks below "100". When no row matches, the result is
    // empty.
    n.largestDigits = db.scalar(QStringLiteral("select top 1 kzh from sm where %1 "
                                               "order by length(ltrim(kzh, '0')) desc, ltrim(kzh, '0') desc")
                                    .arg(digitsOnly(db.kind())))
                          .toString();
    const ResultTable others =
        db.select(QStringLiteral("select kzh from sm where %1 order by kzh").arg(notDigitsOnly(db.kind())));
    for (const QVariantList& row : others.rows) n.others << row[0].toString();
    return n;
}

}  // namespace folium::db
