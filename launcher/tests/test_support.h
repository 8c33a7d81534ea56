#pragma once
// Helpers of the launcher's tests: the application object, a private settings
// file and programs' folder per test, operators in the database, and driving
// modal windows.

#include "launcher/session/operator_session.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace folium::db { class Database; }

namespace folium::launcher::testing {

// A QApplication for the forms (made before anything makes a QCoreApplication).
void ensureApp();

// Sets an environment variable for the lifetime of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();

private:
    QByteArray m_name;
    std::optional<QByteArray> m_previous;
};

// A settings file, a programs' folder (holding the help file), a runtime
// folder (single-instance locks, the machine's too) and a user's configuration folder of the test's own.
class TestMachine {
public:
    TestMachine();
    QString settingsFile() const { return m_dir.filePath(QStringLiteral("etc/connect.conf")); }
    QString programDir() const { return m_dir.filePath(QStringLiteral("bin")); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Stores settings values as the settings tool would.
    void store(const QList<QPair<QString, QString>>& values);
    // Stores what the server utility leaves on the database server's machine: the
    // complete connection string and the terminals' login, no server of the settings tool's.
    void storeServerUtilitysSettings();
    // Puts a folder where the settings file should be: settings that cannot be read.
    bool makeSettingsUnreadable();
    // No settings again, after store() or makeSettingsUnreadable().
    void removeSettings();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScopedEnv> m_settings;
    std::unique_ptr<ScopedEnv> m_bin;
    std::unique_ptr<ScopedEnv> m_runtime;
    std::unique_ptr<ScopedEnv> m_config;
};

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

// Runs `action` on the first visible top-level widget named `objectName` once
// it appears (for modal dialogs opened by the code under test); a window the
// action leaves open fails the test and is closed.
void whenWindowShows(const QString& objectName, std::function<void(QWidget*)> action);

// F1 on `window` (shown) opens the help file of `machine`'s programs' folder.
void expectF1OpensTheHelp(QWidget* window, const TestMachine& machine);

}  // namespace folium::launcher::testing
