/*
 * Implements the acquisitions test fixture. It installs scripted dialogs and a fixed clock around
 * each database test. It inserts order heads, lines and catalogue titles with copies, and saves
 * screenshots when a directory is configured. Tests call addHead first and then addLine with the
 * returned id, which addLine turns into the line's key through acq::headKey.
 */
#include "yelk_fixture.h"

#include "common/db/database.h"
#include "common/money/money.h"

#include <QDir>
#include <QTest>
#include <QWidget>

namespace folium::yelk::testing {

// The database comes up first; then the dialog and clock scopes are installed, so forms built in a
// test see both.
void YelkTest::SetUp() {
    DbTest::SetUp();
    dialogsScope = std::make_unique<ui::DialogsScope>(dialogs);
    clockScope = std::make_unique<platform::ClockScope>(clock);
}

// Scopes are released in reverse order before the database goes, restoring the real clock and
// dialogs.
void YelkTest::TearDown() {
    clockScope.reset();
    dialogsScope.reset();
    DbTest::TearDown();
}

// Every head gets the same supplier, contact, order and due dates and operator. Only batch and
// order number vary. Returns the new head's id.
int YelkTest::addHead(const QString& ph, const QString& ddbh) {
    return acq::insertHead(db(), {ph, ddbh, QStringLiteral("新华书店"), QStringLiteral("李"), QStringLiteral("123"),
                                  QDate(2026, 3, 1), QDate(2026, 3, 20), kOperator, 0, std::nullopt});
}

int YelkTest::addLine(int headId, const QString& sm, qint64 priceCents, int sl, int yssl) {
    acq::OrderLine l;
    l.ddph = acq::headKey(headId);
    l.sm = sm;
    l.wxlx = QStringLiteral("图书");
    l.yz = QStringLiteral("中文");
    l.jg = Money::fromCents(priceCents);
    l.sl = qint16(sl);
    // The amount is price × quantity, e.g. 2000 cents × 5 = 10000 cents.
    l.je = Money::fromCents(priceCents * sl);
    const int id = acq::insertLine(db(), l);
    // The received count is written separately, only when nonzero, so the default line has none
    // received.
    if (yssl != 0) db().execute(QStringLiteral("update yelk set yssl=? where id=?"), {yssl, id});
    return id;
}

void YelkTest::addTitle(const QString& kzh, const QString& sm, const QString& isbn, qint64 priceCents, int copies) {
    db().execute(QStringLiteral("insert into sm (kzh,sm,zzmc,isbn,lx,yz,jg) values (?,?,?,?,?,?,?)"),
                 {kzh, sm, QStringLiteral("著者"), isbn, QStringLiteral("图书"), QStringLiteral("chi"),
                  Money::fromCents(priceCents).toDbValue()});
    // Copy barcodes are kzh plus a running index: kzh "K1" with copies 2 gives K10 and K11.
    for (int i = 0; i < copies; ++i)
        db().execute(QStringLiteral("insert into scxx (kzh,tmh) values (?,?)"), {kzh, kzh + QString::number(i)});
}

void YelkTest::photograph(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    window.show();
    window.raise();
    window.activateWindow();
    // Waits 300 ms so the shown window is painted before it is grabbed.
    QTest::qWait(300);
    window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    window.hide();
}

}  // namespace folium::yelk::testing
