#pragma once
// A machine of a test's own: an environment variable set for a scope, and a
// settings file, a programs' folder (holding the help file), a runtime folder
// (single-instance locks, the machine's too) and a user's configuration folder
// that only this test uses.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace folium::settings::testing {

// Sets an environment variable for the lifetime of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();

private:
    QByteArray m_name;
    std::optional<QByteArray> m_previous;
};

// While it lives, `path` stands for the machine's settings file (/etc/folium/connect.conf)
// and `group` for the staff group (folium): read and saved as those are, its
// folder made with that group, the refusals naming it.
class MachineFileScope {
public:
    MachineFileScope(const QString& path, const QString& group);
    ~MachineFileScope();
    MachineFileScope(const MachineFileScope&) = delete;
    MachineFileScope& operator=(const MachineFileScope&) = delete;
};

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

}  // namespace folium::settings::testing
