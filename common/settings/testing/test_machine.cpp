/*
 * Test helpers that set an environment variable or the machine file for one scope, and build a
 * machine in the folder m_dir with program and runtime folders and a help page. The variables
 * FOLIUM_SETTINGS, FOLIUM_BIN_DIR, XDG_RUNTIME_DIR and XDG_CONFIG_HOME are then pointed into that
 * folder.
 */
#include "test_machine.h"

#include "common/settings/store.h"

#include <QDir>
#include <QFile>

namespace folium::settings::testing {

ScopedEnv::ScopedEnv(const char* name, const QString& value) : m_name(name) {
    // Records whether the variable was set at all, so the destructor unsets one that was absent
    // instead of leaving it empty.
    if (qEnvironmentVariableIsSet(name)) m_previous = qgetenv(name);
    qputenv(name, value.toUtf8());
}

ScopedEnv::~ScopedEnv() {
    if (m_previous)
        qputenv(m_name.constData(), *m_previous);
    else
        qunsetenv(m_name.constData());
}

MachineFileScope::MachineFileScope(const QString& path, const QString& group) { setMachineFileForTests(path, group); }

// Empty path and group restore kDefaultPath and kStaffGroup.
MachineFileScope::~MachineFileScope() { setMachineFileForTests({}, {}); }

TestMachine::TestMachine() {
    QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile help(QDir(programDir()).filePath(QStringLiteral("folium.html")));
    help.open(QIODevice::WriteOnly);
    help.write("<html><body>help</body></html>");
    // The variables are set only after the folders and the help page exist, so that settings,
    // program and runtime lookups all land in this machine.
    m_settings = std::make_unique<ScopedEnv>(kEnvironmentVariable, settingsFile());
    m_bin = std::make_unique<ScopedEnv>("FOLIUM_BIN_DIR", programDir());
    m_runtime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", m_dir.filePath(QStringLiteral("run")));
    m_config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")));
}

void TestMachine::store(const QList<QPair<QString, QString>>& values) { writeValues(values, settingsFile()); }

void TestMachine::storeServerUtilitysSettings() {
    store({{QString::fromLatin1(kConStr),
            QStringLiteral("driver=postgres;host=localhost;port=5432;database=folium;user=postgres;password=pw")},
           {QString::fromLatin1(kSearchUser), QStringLiteral("folium_terminal")},
           {QString::fromLatin1(kSearchPass), QStringLiteral("rp")}});
}

// A folder in the file's place makes Settings::read report Unreadable, since it is no plain file.
bool TestMachine::makeSettingsUnreadable() { return QDir().mkpath(settingsFile()); }

void TestMachine::removeSettings() {
    // Removes either form the settings path may take: a file, or the folder makeSettingsUnreadable
    // put there.
    QFile::remove(settingsFile());
    QDir(settingsFile()).removeRecursively();
}

}  // namespace folium::settings::testing
