/*
 * Support for the launcher's tests. It creates one application object for the test program,
 * inserts operator rows and keeps password hashes so each is computed once. It also waits for a
 * named top-level window before acting on it, and checks that F1 opens the help file written into
 * a test machine's programs' folder.
 */
#include "test_support.h"

#include "common/auth/password_hash.h"
#include "common/db/database.h"
#include "common/dialogs/testing/window_watch.h"
#include "common/widgets/help_file.h"
#include "common/widgets/help_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <QFile>
#include <QHash>

namespace folium::launcher::testing {

// Returns at once if any QCoreApplication already exists. The argument count and vector are static
// because QApplication keeps referring to them for as long as it lives.
void ensureApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "main";
    static char* argv[] = {name, nullptr};
    // The application is never deleted, so it lasts until the test program ends.
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

void addOperator(db::Database& db, const OperatorRow& row) {
    // The seven entries of rights fill cg, bm, jimu, lt, gaxu, qiro and wopa in that order; yhmm
    // is stored exactly as given.
    db.execute(QStringLiteral("insert into \"user\" (id, dlm, yhxm, yhmm, zt, cg, bm, jimu, lt, gaxu, qiro, wopa) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {row.id, row.dlm, row.yhxm, row.yhmm, row.zt, row.rights[0], row.rights[1], row.rights[2],
                row.rights[3], row.rights[4], row.rights[5], row.rights[6]});
}

QString hashOf(const QString& password) {
    // The cache lives for the whole process, so a password used by many tests is hashed only the
    // first time.
    static QHash<QString, QString> hashes;
    auto it = hashes.find(password);
    if (it == hashes.end()) it = hashes.insert(password, auth::hashPassword(password));
    return *it;
}

void whenWindowShows(const QString& objectName, std::function<void(QWidget*)> action, std::source_location where) {
    // The predicate captures objectName by value, so it stays valid for every poll until the
    // window shows or kWindowShowsWithinMs runs out.
    ui::testing::waitForWindow(QStringLiteral("the window %1").arg(objectName),
                               [objectName] { return ui::testing::visibleWindowNamed(objectName); }, std::move(action),
                               {kWindowShowsWithinMs}, where);
}

void expectF1OpensTheHelp(QWidget* window, const TestMachine& machine) {
    // A minimal help page with a "contents" anchor is written first; the test then compares the
    // help window's source with this exact path.
    QFile help(machine.programDir() + QStringLiteral("/folium.html"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html><body><h1 id=\"contents\">help</h1></body></html>");
    help.close();
    ui::useHelpKey();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F1);
    ASSERT_NE(ui::openHelpWindow(), nullptr);
    EXPECT_EQ(ui::openHelpWindow()->txtHelp->source().toLocalFile(), help.fileName());
    // Deletes the help window that F1 opened, so it does not outlive this check.
    delete ui::openHelpWindow();
}

}  // namespace folium::launcher::testing
