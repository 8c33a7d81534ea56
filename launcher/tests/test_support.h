#pragma once
// Helpers of the launcher's tests: the application object, a private settings
// file and programs' folder per test, operators in the database, and driving
// modal windows.

#include "launcher/session/operator_session.h"
#include "common/settings/testing/test_machine.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <source_location>

namespace folium::db { class Database; }

namespace folium::launcher::testing {

// A QApplication for the forms (made before anything makes a QCoreApplication).
void ensureApp();

// A settings file, a programs' folder and the rest of a machine of the test's own
// (common/settings/testing).
using settings::testing::ScopedEnv;
using settings::testing::TestMachine;

struct OperatorRow {
    int id = 1;
    QString dlm;
    QString yhxm;
    QString yhmm;              // as stored
    QVariant zt = 0;           // null allowed
    std::array<int, kRightFlagCount> rights{1, 1, 1, 1, 1, 1, 1};
};
void addOperator(db::Database& db, const OperatorRow& row);

// The stored hash of a password, made once per test program (hashing is slow on purpose).
QString hashOf(const QString& password);

// How long a window the test waits for is waited for: far above what a busy
// machine takes, and below each launcher test program's time limit.
inline constexpr int kWindowShowsWithinMs = 60000;

// Runs `action` on the first visible top-level widget named `objectName` once
// it appears (for modal dialogs opened by the code under test); a window the
// action leaves open fails the test and is closed, and so does one that does not
// show within kWindowShowsWithinMs, at the caller's line, naming the window and
// what stood in front instead (ui::testing::waitForWindow).
void whenWindowShows(const QString& objectName, std::function<void(QWidget*)> action,
                     std::source_location where = std::source_location::current());

// F1 on `window` (shown) opens the help file of `machine`'s programs' folder.
void expectF1OpensTheHelp(QWidget* window, const TestMachine& machine);

}  // namespace folium::launcher::testing
