/*
 * Implements the shared test fixture. SetUp installs the scripted dialogs and the test clock as
 * scopes after the database is ready, and TearDown removes them in reverse order before the
 * database goes. Helpers add an operator, trim para, run counting queries and save screenshots
 * when asked to.
 */
#include "qiro_fixture.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace folium::qiro::testing {

void QiroTest::SetUp() {
    DbTest::SetUp();
    dialogsScope = std::make_unique<ui::DialogsScope>(dialogs);
    clockScope = std::make_unique<platform::ClockScope>(clock);
}

void QiroTest::TearDown() {
    clockScope.reset();
    dialogsScope.reset();
    DbTest::TearDown();
}

void QiroTest::addOperator(int qiroRight) {
    db().execute("insert into \"user\" (yhxm, dlm, yhmm, zt, qiro, id) values (?, ?, ?, ?, ?, ?)",
                 {QStringLiteral("王管理"), "wang", "stored-pass", 0, qiroRight, 5});
}

void QiroTest::keepParaRows(int rows) {
    // Finds the id at position rows-1 in id order and deletes every later row; rows must be
    // between 1 and the current row count.
    const qint64 last = db().select("select id from para order by id").row(rows - 1).integer(0);
    db().execute("delete from para where id>?", {last});
}

int QiroTest::count(const QString& sql, const QVariantList& binds) { return db().scalar(sql, binds).toInt(); }

void QiroTest::photograph(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    window.show();
    window.raise();
    window.activateWindow();
    // The wait lets the window paint before grab takes its picture.
    QTest::qWait(300);
    window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    window.hide();
}

}  // namespace folium::qiro::testing
