/*
 * Fixture for the report center's main form, built on the routine report fixture. SetUp installs
 * scripted dialogs, and the session and main form are built on first use and then reused for the
 * rest of the test, the form on top of the session. TearDown releases the form, then the dialogs
 * scope, then the base fixture.
 */
#include "gaxu_fixture.h"

#include "reports/gaxu/report_list_view.h"

#include "common/db/database.h"
#include "common/db/testing/program_fixture.h"
#include "common/report/report.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace folium::gaxu::testing {

namespace {
const db::testing::TestOperator kOperator{6, QStringLiteral("zhao"), QStringLiteral("赵报表"),
                                          QStringLiteral("stored-pass")};
}  // namespace

void GaxuTest::SetUp() {
    ReportTest::SetUp();
    dialogsScope = std::make_unique<ui::DialogsScope>(dialogs);
}

void GaxuTest::TearDown() {
    // The form's end process is set to do nothing before the form is released.
    if (m_main) m_main->setEndProcess([] {});
    m_main.reset();
    dialogsScope.reset();
    ReportTest::TearDown();
}

void GaxuTest::addOperator() {
    db().execute("insert into \"user\" (yhxm, dlm, yhmm, zt, gaxu, id) values (?, ?, ?, ?, ?, ?)",
                 {kOperator.name, kOperator.login, kOperator.stored, 0, 1, kOperator.id});
}

GaxuSession& GaxuTest::session() {
    if (!m_session) {
        // Built once per test. The number lengths are read from the database at this moment, so a
        // test that changes them must do so before the first call.
        m_session = std::make_unique<GaxuSession>(db::testing::programSession<GaxuSession>(kOperator, testDatabase()));
        m_session->lengths = reports::readNumberLengths(db());
    }
    return *m_session;
}

frm_main& GaxuTest::mainForm() {
    if (!m_main) {
        m_main = std::make_unique<frm_main>(session(), db());
        m_main->setEndProcess([] {});
        m_main->Form_Load();
        // Form_Load may ask dialogs of its own; clearing them lets each test see only the dialogs
        // it causes.
        dialogs.clear();
    }
    return *m_main;
}

void GaxuTest::runReport(const QString& key) {
    frm_main& main = mainForm();
    for (int row = 0; row < main.lv->count(); ++row)
        if (main.lv->key(row) == key) {
            main.lv->setCurrentRow(row);
            main.lv_DblClick();
            return;
        }
    // A key that is not in the list records a non-fatal failure, so the caller's later checks
    // still run.
    ADD_FAILURE() << "no report " << key.toStdString();
}

int GaxuTest::count(const QString& sql, const QVariantList& binds) { return db().scalar(sql, binds).toInt(); }

void GaxuTest::photograph(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
    // Without the variable nothing is shown or saved.
    if (folder.isEmpty()) return;
    window.show();
    window.raise();
    window.activateWindow();
    // Waits 300 ms so the shown window is painted before it is grabbed.
    QTest::qWait(300);
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    if (m_main && m_main->lastReport()) m_main->lastReport()->writePdf(QDir(folder).filePath(name + QStringLiteral(".pdf")));
}

}  // namespace folium::gaxu::testing
