/*
 * Writes a TestReader into the reader table, one column for each field. The orNull overloads and
 * the arrears optional decide which fields are stored as SQL Null.
 */
#include "common/db/testing/program_fixture.h"

#include "common/money/money.h"

namespace folium::db::testing {

namespace {
// isNull, not isEmpty: "" is stored as empty text, and only a default-constructed QString becomes
// Null.
QVariant orNull(const QString& text) { return text.isNull() ? QVariant() : QVariant(text); }
QVariant orNull(const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); }
}  // namespace

void addReader(Database& db, const TestReader& r) {
    // The arrears go in as a Money value from cents. nullopt stores Null, while the default of 0
    // stores a zero amount.
    db.execute(QStringLiteral("insert into reader (dzzh,dzxm,dzdw,dzlx,zt,sex,szg,bzrq,yxq,qkje) "
                              "values (?,?,?,?,?,?,?,?,?,?)"),
               {r.dzzh, orNull(r.dzxm), orNull(r.dzdw), orNull(r.dzlx), orNull(r.zt), orNull(r.sex), orNull(r.szg),
                orNull(r.bzrq), orNull(r.yxq),
                r.arrearsCents ? Money::fromCents(*r.arrearsCents).toDbValue() : QVariant()});
}

}  // namespace folium::db::testing
