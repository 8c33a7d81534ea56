// The every-window test of one program (its windows registered in its list,
// window_registry.h): each window on SQLite and on PostgreSQL, each in a child
// process of its own, so that a crash fails that window's case and names the
// command that caused it.

#include "common/forms/testing/child_process.h"
#include "common/forms/testing/first_choice_dialogs.h"
#include "common/forms/testing/screen_fit.h"
#include "common/forms/testing/window_driver.h"
#include "common/forms/testing/window_fixture.h"
#include "common/forms/testing/window_registry.h"

#include "common/db/database.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/platform/starter.h"
#include "common/settings/store.h"
#include "common/widgets/help_file.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace folium::ui::testing {
namespace {

using db::testing::Backend;

constexpr int kWindowTimeoutMs = 180000;

// The fixture's time, going on as time does (a splash that waits two seconds
// must see them pass).
class RunningClock final : public platform::Clock {
public:
    RunningClock() { m_since.start(); }
    QDateTime now() const override { return kFixtureNow.addMSecs(m_since.elapsed()); }

private:
    QElapsedTimer m_since;
};

struct Case {
    int list;
    int window;
    Backend backend;
};

void PrintTo(const Case& c, std::ostream* os) {
    const WindowList& list = registeredWindows()[c.list];
    *os << (list.program + QLatin1Char('/') + list.windows[c.window].name).toStdString() << " on "
        << db::testing::backendName(c.backend);
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    const QList<WindowList>& lists = registeredWindows();
    for (int l = 0; l < lists.size(); ++l)
        for (int w = 0; w < lists[l].windows.size(); ++w)
            for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) cases.push_back({l, w, b});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    const WindowList& list = registeredWindows()[info.param.list];
    QString name = list.program + QLatin1Char('_') + list.windows[info.param.window].name + QLatin1Char('_') +
                   QString::fromStdString(db::testing::backendName(info.param.backend));
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128)) c = QLatin1Char('_');
    return name.toStdString();
}

// A machine of the window's own: settings file naming the fixture database,
// programs' folder with the suite's help file, runtime and configuration folders, the
// scheduler's and the web server's folders.
struct Machine {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    void prepare(const db::ConnectionString& cs) {
        for (const char* sub : {"bin", "run", "home", "config", "cron", "web", "tmp"}) QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::copy(QStringLiteral(FOLIUM_HELP_SOURCE), path("bin/folium.html"));
        const bool sqlite = cs.isSqlite();
        settings::writeValues({{QString::fromLatin1(settings::kServer),
                                sqlite ? cs.database : QStringLiteral("%1:%2").arg(cs.host).arg(cs.port)},
                               {QString::fromLatin1(settings::kUser), sqlite ? QString() : cs.user},
                               {QString::fromLatin1(settings::kPass), QString()},
                               {QString::fromLatin1(settings::kPrompt), QStringLiteral("0")}},
                              path("config/connect.conf"));
    }

    // In the child only: its environment points at this machine.
    void enter() const {
        const QList<QPair<const char*, const char*>> variables = {
            {settings::kEnvironmentVariable, "config/connect.conf"},
            {"FOLIUM_BIN_DIR", "bin"},
            {"XDG_RUNTIME_DIR", "run"},
            {"XDG_CONFIG_HOME", "config"},
            {"HOME", "home"},
            {"FOLIUM_CRON_DIR", "cron"},
            {"FOLIUM_WEB_CONF_DIR", "web"},
            {"TMPDIR", "tmp"},
        };
        for (const auto& [name, sub] : variables) qputenv(name, path(sub).toUtf8());
    }
};

int driveInChild(const WindowList& list, const WindowEntry& entry, const db::ConnectionString& cs,
                 const Machine& machine, ChildReport& report) {
    machine.enter();
    QString error;
    std::unique_ptr<db::Database> database = db::Database::open(cs, &error);
    if (!database) {
        report.line(QStringLiteral("FAIL cannot open the fixture database: ") + error);
        return 1;
    }
    FirstChoiceDialogs dialogs([&report](const QString& said) { report.line(QStringLiteral("NOTE   ") + said); });
    DialogsScope dialogsScope(dialogs);
    platform::ScriptedStarter starter;
    platform::StarterScope starterScope(starter);
    RunningClock clock;
    platform::ClockScope clockScope(clock);
    useHelpKey(list.helpSection.isEmpty() ? list.program : list.helpSection);
    if (list.setUp) list.setUp();
    WindowContext context(*database, cs);
    const WindowEntry* mainWindow = nullptr;
    for (const WindowEntry& e : list.windows)
        if (!list.mainWindow.isEmpty() && e.name == list.mainWindow) mainWindow = &e;
    if (!list.mainWindow.isEmpty() && !mainWindow) {
        report.line(QStringLiteral("FAIL the list names no window ") + list.mainWindow);
        return 1;
    }
    const int faults = driveWindow(entry, context, report, mainWindow);
    report.line(QStringLiteral("DONE"));
    return faults == 0 ? 0 : 1;
}

// FOLIUM_EVERY_WINDOW_IN_PROCESS=1: the window is driven in this process, not
// in a child (a crash then ends the run). A platform with threads of its own,
// as xcb under scripts/with-window-manager.sh, does not live on in a forked
// child: pictures of windows on a screen with a window manager are taken so,
// one window at a time (--gtest_filter).
ChildResult runHere(const std::function<int(ChildReport&)>& body) {
    ChildResult result;
    QTemporaryFile file;
    if (!file.open()) return result;
    ChildReport report(file.handle());
    result.started = true;
    result.exitCode = body(report);
    file.seek(0);
    result.lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return result;
}

class EveryWindow : public ::testing::TestWithParam<Case> {};

TEST_P(EveryWindow, OpensAndRunsEachCommandOnce) {
    const Case c = GetParam();
    const WindowList& list = registeredWindows()[c.list];
    const WindowEntry& entry = list.windows[c.window];
    const QString window = list.program + QLatin1Char('/') + entry.name;

    QString error;
    std::unique_ptr<db::testing::TestDatabase> database =
        db::testing::TestDatabase::create(c.backend, db::testing::Schema::Seeded, &error);
    ASSERT_NE(database, nullptr) << error.toStdString();
    fillFixture(database->db());
    if (list.fixture) list.fixture(database->db());
    Machine machine;
    ASSERT_TRUE(machine.dir.isValid());
    machine.prepare(database->connectionString());
    ASSERT_TRUE(QFile::exists(machine.path("bin/folium.html"))) << "the help file was not copied: " FOLIUM_HELP_SOURCE;
    const db::ConnectionString cs = database->connectionString();

    const auto drive = [&](ChildReport& report) { return driveInChild(list, entry, cs, machine, report); };
    const ChildResult r = qEnvironmentVariableIntValue("FOLIUM_EVERY_WINDOW_IN_PROCESS") != 0
                              ? runHere(drive)
                              : runInChild(drive, kWindowTimeoutMs);
    ASSERT_TRUE(r.started) << "cannot start a process for " << window.toStdString();

    // FOLIUM_EVERY_WINDOW_VERBOSE=1 shows every step, message and note of the run.
    if (qEnvironmentVariableIntValue("FOLIUM_EVERY_WINDOW_VERBOSE") != 0)
        for (const QString& line : r.lines) std::printf("  %s\n", qPrintable(line));

    QString lastStep;
    QStringList recent;  // the last lines before the end, for the report of a fault
    bool done = false;
    for (const QString& line : r.lines) {
        recent << line;
        if (recent.size() > 12) recent.removeFirst();
        if (line.startsWith(QLatin1String("STEP "))) lastStep = line.mid(5);
        if (line.startsWith(QLatin1String("FAIL ")))
            ADD_FAILURE() << window.toStdString() << ": " << line.mid(5).toStdString();
        if (line == QLatin1String("DONE")) done = true;
    }
    const std::string context = recent.join(QLatin1Char('\n')).toStdString();
    if (r.timedOut)
        ADD_FAILURE() << window.toStdString() << " hangs (killed after " << kWindowTimeoutMs / 1000
                      << " s) during: " << lastStep.toStdString() << "\n" << context;
    else if (r.signal != 0)
        ADD_FAILURE() << window.toStdString() << " crashed with " << signalName(r.signal).toStdString()
                      << " during: " << lastStep.toStdString() << "\n" << context;
    else if (!done)
        ADD_FAILURE() << window.toStdString() << " ended the process (exit code " << r.exitCode
                      << ") during: " << lastStep.toStdString() << "\n" << context;
    else if (r.exitCode != 0)
        ADD_FAILURE() << "the last steps of " << window.toStdString() << ":\n" << context;
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryWindow, ::testing::ValuesIn(allCases()), caseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryWindow);

}  // namespace
}  // namespace folium::ui::testing

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    folium::ui::testing::useSmallestScreen();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
