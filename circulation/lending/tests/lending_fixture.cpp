/*
 * Builds the database state the lending tests share. SetUp registers the lending routines and
 * writes the para rows, and the add helpers insert reader, catalogue, copy and loan rows, filling
 * the columns tests don't vary with fixed values. Amounts are given in cents and written in
 * Money's database form, or Null when absent. addLoan first adds whatever reader or copy the loan
 * names if it is missing, so a test may start from a loan.
 */
#include "lending_fixture.h"

#include "circulation/lending/routines.h"

#include "common/db/guard/procedures.h"
#include "common/money/money.h"

namespace folium::lending::testing {

namespace {
// An absent amount becomes Null, so a test can leave a column such as the reader's qkje Null, as
// LookupsForTheForm does.
QVariant money(std::optional<qint64> cents) { return cents ? Money::fromCents(*cents).toDbValue() : QVariant(); }
}  // namespace

void LendingTest::SetUp() {
    DbTest::SetUp();
    // The lending routines go into the shared registry before any test calls the lending code.
    registerLendingRoutines(db::ProcedureRegistry::instance());
    db().execute("insert into para (hmcd) values (7)");
    db().execute("insert into para (hmcd) values (6)");
    // 学生 is the type addReader uses by default, so every default reader has these rates.
    addType(QStringLiteral("学生"));
}

void LendingTest::addType(const QString& type, QVariant zdjs, QVariant jrrq, QVariant xjcs, QVariant pl, QVariant pl1,
                          std::optional<qint64> pl2Cents) {
    db().execute("insert into para (dzlx,zdjs,jrrq,xjcs,pl,pl1,pl2) values (?,?,?,?,?,?,?)",
                 {type, zdjs, jrrq, xjcs, pl, pl1, money(pl2Cents)});
}

void LendingTest::addReader(const QString& card, const QString& type, const QString& status, std::optional<qint64> arrearsCents,
                            QVariant expiry, const QString& name) {
    db().execute("insert into reader (dzzh,dzxm,dzlx,zt,qkje,yxq,sex,dzdw) values (?,?,?,?,?,?,?,?)",
                 {card, name.isEmpty() ? QStringLiteral("读者") + card : name, type, status, money(arrearsCents), expiry,
                  QStringLiteral("男"), QStringLiteral("一系")});
}

void LendingTest::addCopy(const QString& barcode, const QString& status, std::optional<qint64> priceCents,
                          const QString& title) {
    // Each copy gets its own sm row keyed "K" plus the barcode, so titles are per barcode. The
    // parts I247 and 12 appear in lists as I247/12.
    db().execute("insert into sm (kzh,sm,zzmc,flh,zch) values (?,?,?,?,?)",
                 {QStringLiteral("K") + barcode, title, QStringLiteral("著者"), QStringLiteral("I247"),
                  QStringLiteral("12")});
    db().execute("insert into scxx (kzh,tmh,jc,cz,jg,tj,zt) values (?,?,?,?,?,?,?)",
                 {QStringLiteral("K") + barcode, barcode, QStringLiteral("1"), QStringLiteral("一楼"), money(priceCents),
                  money(0), status});
}

void LendingTest::addLoan(const QString& barcode, const QString& card, QDate lent, QDate due) {
    // The reader and the copy the loan names, when the test has not added them.
    if (count("select count(*) from reader where dzzh=?", {card}) == 0) addReader(card);
    // A copy added for a loan is marked 借出, so the loan does not sit behind a copy on the shelf.
    if (count("select count(*) from scxx where tmh=?", {barcode}) == 0) addCopy(barcode, QStringLiteral("借出"));
    db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)", {barcode, card, lent, due});
}

QString LendingTest::statusOf(const QString& barcode) {
    return db().scalar("select zt from scxx where tmh=?", {barcode}).toString();
}

int LendingTest::count(const QString& sql, const QVariantList& binds) { return db().scalar(sql, binds).toInt(); }

}  // namespace folium::lending::testing
