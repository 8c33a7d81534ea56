/*
 * Builds the shared fixture for the circulation tests. Each test gets a seeded database with a 学生
 * reader type, scripted dialogs, and one test clock read by both the program and the database
 * server. Helpers insert an operator, reader types, readers, titles with one copy each, and loans,
 * and they read back counts and copy status. SetUp installs its scopes after the database is
 * ready, and TearDown drops them in reverse order before the database goes.
 */
#include "vexa_fixture.h"

#include "circulation/lending/routines.h"

#include "common/db/guard/procedures.h"
#include "common/db/testing/program_fixture.h"
#include "common/money/money.h"

namespace folium::vexa::testing {

namespace {
// addOperator writes this operator to the user table, and session() builds the program session for
// it.
const db::testing::TestOperator kOperator{5, QStringLiteral("li"), QStringLiteral("李流通"), QStringLiteral("stored-pass")};
}  // namespace

void VexaTest::SetUp() {
    DbTest::SetUp();
    dialogsScope = std::make_unique<ui::DialogsScope>(dialogs);
    clockScope = std::make_unique<platform::ClockScope>(clock);
    serverClockScope = std::make_unique<db::ServerClockScope>(clock);
    // The lending routines are registered with the procedure registry on every SetUp.
    lending::registerLendingRoutines(db::ProcedureRegistry::instance());
    // Every test starts with the 学生 type, which addReader uses by default.
    addType(QStringLiteral("学生"));
}

void VexaTest::TearDown() {
    serverClockScope.reset();
    clockScope.reset();
    dialogsScope.reset();
    DbTest::TearDown();
}

void VexaTest::addOperator() {
    // user is quoted because it is a reserved word in SQL.
    db().execute("insert into \"user\" (yhxm, dlm, yhmm, zt, lt, id) values (?, ?, ?, ?, ?, ?)",
                 {kOperator.name, kOperator.login, kOperator.stored, 0, 1, kOperator.id});
}

void VexaTest::addType(const QString& type, int zdjs, int jrrq, int xjcs, qint64 overdueCents) {
    // pl and pl1 are fixed values; pl2 is the overdue amount converted from cents.
    db().execute("insert into para (dzlx,zdjs,jrrq,xjcs,pl,pl1,pl2) values (?,?,?,?,?,?,?)",
                 {type, zdjs, jrrq, xjcs, "1.5", "3", Money::fromCents(overdueCents).toDbValue()});
}

void VexaTest::addReader(const QString& card, std::optional<qint64> arrearsCents, const QString& status,
                         const QString& type) {
    // The name is 读者 plus the card, so R1 shows as 读者R1. The expiry is fixed after kToday so the
    // readers stay valid.
    db::testing::addReader(db(), {.dzzh = card,
                                  .dzxm = QStringLiteral("读者") + card,
                                  .dzdw = QStringLiteral("二系"),
                                  .dzlx = type,
                                  .zt = status,
                                  .sex = QStringLiteral("女"),
                                  .szg = {},
                                  .bzrq = {},
                                  .yxq = QDate(2027, 1, 1),
                                  .arrearsCents = arrearsCents});
}

void VexaTest::addCopy(const QString& barcode, const QString& status, qint64 priceCents) {
    // Each copy gets its own title: kzh is K plus the barcode, the title is 书 plus the barcode,
    // flh is I247 and zch is 3.
    db().execute("insert into sm (kzh,sm,zzmc,flh,zch) values (?,?,?,?,?)",
                 {QStringLiteral("K") + barcode, QStringLiteral("书") + barcode, QStringLiteral("著者"),
                  QStringLiteral("I247"), QStringLiteral("3")});
    // The price comes from cents and tj is a zero amount.
    db().execute("insert into scxx (kzh,tmh,jg,tj,zt) values (?,?,?,?,?)",
                 {QStringLiteral("K") + barcode, barcode, Money::fromCents(priceCents).toDbValue(), Money().toDbValue(), status});
}

void VexaTest::addLoan(const QString& barcode, const QString& card, QDate lent, QDate due) {
    // The reader and the copy the loan names, when the test has not added them.
    if (count("select count(*) from reader where dzzh=?", {card}) == 0) addReader(card);
    if (count("select count(*) from scxx where tmh=?", {barcode}) == 0) addCopy(barcode, QStringLiteral("借出"));
    // Only the loan row is written; a copy that already exists keeps whatever status it had.
    db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)", {barcode, card, lent, due});
}

// Reads the query's single value as an int.
int VexaTest::count(const QString& sql, const QVariantList& binds) { return db().scalar(sql, binds).toInt(); }

QString VexaTest::statusOf(const QString& barcode) {
    return db().scalar("select zt from scxx where tmh=?", {barcode}).toString();
}

VexaSession VexaTest::session() { return db::testing::programSession<VexaSession>(kOperator, testDatabase()); }

}  // namespace folium::vexa::testing
