/*
 * Prepares the periodicals tests. SetUp installs the scripted dialogs and the test clock on top of
 * the database fixture and registers the periodical routines on the shared procedure registry.
 * TearDown removes them in reverse order. The add helpers write rows straight into qkml, qkdh and
 * ddgl without going through the forms, and the first two return the newest id. issueValue reads
 * one column of one issue row back.
 */
#include "wopa_fixture.h"

#include "periodicals/records/periodical_routines.h"

#include "common/db/guard/procedures.h"

#include <QDir>
#include <QTest>
#include <QWidget>

namespace folium::wopa::testing {

void WopaTest::SetUp() {
    DbTest::SetUp();
    m_scope = std::make_unique<ui::DialogsScope>(dialogs);
    m_clock = std::make_unique<platform::ClockScope>(clock);
    periodicals::registerPeriodicalRoutines(db::ProcedureRegistry::instance());
}

void WopaTest::TearDown() {
    // Reverse of SetUp: the clock and dialog scopes end before the database fixture tears down.
    m_clock.reset();
    m_scope.reset();
    DbTest::TearDown();
}

// dj and tdf are stored in cents, 1050 and 2000; the id returned is the largest in qkml after the
// insert.
int WopaTest::addPeriodical(const QString& name, const QString& code, const QString& frequency, const QString& issn) {
    db().execute(QStringLiteral("insert into qkml (bkmc,yfdh,issn,fxdz,wxlx,fxlb,bkjb,yz,dj,tdf,bz) "
                                "values (?,?,?,'北京','期刊',?,'中央级','中文',1050,2000,'')"),
                 {name, code, issn, frequency});
    return db().scalar(QStringLiteral("select max(id) from qkml")).toInt();
}

int WopaTest::addSubscriber(int qkid, const QString& number, const QString& name, const QDate& date, int issues,
                            int copies, qint64 cents) {
    db().execute(QStringLiteral("insert into qkdh (dhhm,dhxm,qkbh,dysj,dyqs,dysl,je,bz) values (?,?,?,?,?,?,?,'')"),
                 {number, name, qkid, date, issues, copies, cents});
    return db().scalar(QStringLiteral("select max(id) from qkdh")).toInt();
}

void WopaTest::addIssue(int qkid, int year, int qs, const QVariant& ydsl, const QVariant& sdsl, int zdbj) {
    db().execute(QStringLiteral("insert into ddgl (qkbh,nf,qs,ydsl,sdsl,zdbj) values (?,?,?,?,?,?)"),
                 {qkid, year, qs, ydsl, sdsl, zdbj});
}

// The column name is pasted into the SQL text; only the key values are bound.
QVariant WopaTest::issueValue(int qkid, int year, int qs, const QString& column) {
    return db().scalar(QStringLiteral("select %1 from ddgl where qkbh=? and nf=? and qs=?").arg(column),
                       {qkid, year, qs});
}

void WopaTest::photograph(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
    // Without the variable, nothing is shown or saved.
    if (dir.isEmpty()) return;
    window.show();
    window.raise();
    window.activateWindow();
    // Lets the shown window paint before it is grabbed.
    QTest::qWait(300);
    window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    window.hide();
}

}  // namespace folium::wopa::testing
