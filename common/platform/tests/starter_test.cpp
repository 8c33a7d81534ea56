/*
 * Tests the starters that launch sibling programs and open external links. SystemStarter runs a
 * real helper binary whose dump mode writes a report file of lines in the form launch=,
 * maximised=, extra= and args=. Because start detaches the child, the tests poll for that report,
 * while runToEnd must return only after the child has finished. StarterScope installs a starter
 * for the global starter() and startProgram while it lives. ScriptedStarter records requests
 * instead of running them and answers from a queue.
 */
#include "common/platform/programs.h"
#include "common/platform/starter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace folium::platform;

namespace {

// Path to the helper executable, fixed at build time.
const QString helper = QStringLiteral(FOLIUM_PLATFORM_HELPER);

// Waits for the detached helper to write its report and returns its lines.
QStringList awaitReport(const QString& path)
{
    // After ten seconds the wait gives up and the open fails, so a helper that never reports fails
    // the comparison instead of hanging the test.
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the trailing newline's empty entry.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

TEST(SystemStarter, PassesTheLaunchLineInTheEnvironmentOnly)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report"));
    // The launch line holds commas, semicolons and non-Latin text, which must reach the child
    // unchanged.
    const QString line = QStringLiteral("a,张三,X,driver=sqlite;file=/tmp/f.db,L");

    StartRequest request;
    request.program = helper;
    request.arguments = {QStringLiteral("dump"), report, QStringLiteral("one"), QStringLiteral("two words")};
    request.environment = {{QString::fromLatin1(kLaunchVariable), line},
                           {QStringLiteral("FOLIUM_TEST_EXTRA"), QStringLiteral("值")}};
    request.windowState = WindowState::Maximised;
    ASSERT_TRUE(SystemStarter().start(request));

    // Arguments are reported joined by a bar, so "two words" staying whole shows it was passed as
    // one argument.
    EXPECT_EQ(awaitReport(report),
              (QStringList{QStringLiteral("launch=") + line, QStringLiteral("maximised=yes"),
                           QStringLiteral("extra=值"), QStringLiteral("args=one|two words")}));
}

TEST(SystemStarter, ALaunchLineIsNotInheritedByTheNextProgram)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report"));
    // The parent's own launch line and window state are set here, but the request carries neither,
    // so the child must not inherit them.
    qputenv(kLaunchVariable, "secret,line");
    qputenv(kWindowStateVariable, "maximised");

    StartRequest request;
    request.program = helper;
    request.arguments = {QStringLiteral("dump"), report};
    const bool started = SystemStarter().start(request);
    // Cleared before the assertion so that a failed start does not leave them set for later tests.
    qunsetenv(kLaunchVariable);
    qunsetenv(kWindowStateVariable);
    ASSERT_TRUE(started);

    const QStringList lines = awaitReport(report);
    // The report always has four lines; the launch line must be absent and the window must not be
    // maximised.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("launch=<unset>"));
    EXPECT_EQ(lines[1], QStringLiteral("maximised=no"));
}

TEST(SystemStarter, FailsWhenNoProcessCanBeStarted)
{
    QTemporaryDir dir;
    QFile notExecutable(dir.filePath(QStringLiteral("zubo")));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.write("not a program");
    notExecutable.close();

    // A missing file, a file without execute permission and an empty program name all make start
    // return false.
    for (const QString& program : {dir.filePath(QStringLiteral("missing")), notExecutable.fileName(), QString()}) {
        StartRequest request;
        request.program = program;
        EXPECT_FALSE(SystemStarter().start(request)) << program.toStdString();
    }
}

// Run to its end: when runToEnd returns, the program has done its work.
TEST(SystemStarter, RunToEndWaitsForTheProgram)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report"));
    // Fields in order: program, arguments, environment and window state.
    StartRequest request{helper, {QStringLiteral("dump"), report, QStringLiteral("x")}, {}, WindowState::Normal};
    ASSERT_TRUE(SystemStarter().runToEnd(request));
    // No polling is needed, since runToEnd has already waited for the child to write the report.
    EXPECT_TRUE(QFileInfo::exists(report));
    request.program = dir.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(SystemStarter().runToEnd(request));
}

TEST(SystemStarter, StartProgramFindsTheSiblingInTheProgramsFolder)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report"));
    const QString helperName = QFileInfo(helper).fileName();
    // The override points programPath and startProgram at the helper's own folder.
    qputenv(kBinDirVariable, QFileInfo(helper).absolutePath().toLocal8Bit());
    SystemStarter real;
    StarterScope scope(real);

    // startProgram passes no arguments: the helper without any exits at once,
    // which is enough to prove the path; the report needs arguments, so ask directly too.
    EXPECT_TRUE(startProgram(helperName.toUpper() + QStringLiteral(".EXE")));
    StartRequest request{programPath(helperName), {QStringLiteral("dump"), report}, {}, WindowState::Normal};
    EXPECT_TRUE(starter().start(request));
    EXPECT_EQ(awaitReport(report).value(0), QStringLiteral("launch=<unset>"));
    EXPECT_FALSE(startProgram(QStringLiteral("nosuchprogram")));
    qunsetenv(kBinDirVariable);
}

TEST(SystemStarter, OpenExternalGoesThroughTheInstalledOpener)
{
    QList<QUrl> seen;
    // The opener records each URL and accepts only http ones.
    setDesktopOpener([&](const QUrl& url) {
        seen.append(url);
        return url.scheme() == QLatin1String("http");
    });
    SystemStarter real;
    EXPECT_TRUE(real.openExternal(QUrl(QStringLiteral("http://opac.example/folium"))));
    EXPECT_FALSE(real.openExternal(QUrl::fromLocalFile(QStringLiteral("/opt/folium/bin/folium.chm"))));
    // An empty URL is refused before the opener is called, which is why only two URLs are
    // recorded.
    EXPECT_FALSE(real.openExternal(QUrl()));   // never handed to the opener
    setDesktopOpener({});
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].toLocalFile(), QStringLiteral("/opt/folium/bin/folium.chm"));
}

// A desktop without a handler for a type is told apart from one that has one: the
// detached opener would otherwise report success and nothing would open.
TEST(SystemStarter, ADesktopWithoutAHandlerIsReported)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // PATH is narrowed to an empty temporary folder, so only the scripts written there are found;
    // BROWSER is cleared so it cannot count as a handler.
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qunsetenv("BROWSER");
    qputenv("PATH", bin.path().toLocal8Bit());
    const QUrl help = QUrl::fromLocalFile(QStringLiteral("/opt/folium/bin/folium.html"));
    const QUrl web(QStringLiteral("http://opac.example/folium"));
    // Writes a fake xdg-mime that prints the given answer, standing in for the desktop's handler
    // query.
    auto writeQuery = [&](const QByteArray& answer) {
        QFile script(bin.filePath(QStringLiteral("xdg-mime")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\necho '" + answer + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    EXPECT_FALSE(desktopHasHandler(help));  // no desktop tools at all
    // An empty answer from the query counts as no handler.
    writeQuery("");
    EXPECT_FALSE(desktopHasHandler(help));
    EXPECT_FALSE(desktopHasHandler(web));
    EXPECT_FALSE(SystemStarter().openExternal(help));
    // sensible-browser is on every Debian system, with or without a browser: it
    // does not count. The graphical browser's alternative does.
    auto addProgram = [&](const char* name) {
        QFile program(bin.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nexit 1\n");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // Neither of these two counts as a handler.
    addProgram("sensible-browser");
    addProgram("www-browser");
    EXPECT_FALSE(desktopHasHandler(help));
    EXPECT_FALSE(desktopHasHandler(web));
    // The graphical browser alternative counts for local help files as well as web links.
    addProgram("x-www-browser");
    EXPECT_TRUE(desktopHasHandler(help));
    EXPECT_TRUE(desktopHasHandler(web));
    QFile::remove(bin.filePath(QStringLiteral("x-www-browser")));
    // A desktop file named by the query counts as a handler for the local file.
    writeQuery("reader.desktop");
    EXPECT_TRUE(desktopHasHandler(help));
    writeQuery("");
    // A BROWSER setting counts for web links even when the query finds nothing.
    qputenv("BROWSER", "reader");
    EXPECT_TRUE(desktopHasHandler(web));
    qputenv("PATH", path);
    if (browser.isNull()) qunsetenv("BROWSER");
    else qputenv("BROWSER", browser);
}

TEST(ScriptedStarter, RecordsEachStartAndAnswersFromTheScript)
{
    qputenv(kBinDirVariable, "/opt/folium/bin");
    ScriptedStarter script;
    StarterScope scope(script);
    // Queued answers are used in order: true for the first start and false for the second.
    script.answer(true);
    script.answer(false);

    // The environment value is recorded exactly as given.
    EXPECT_TRUE(startProgram(QStringLiteral("zubo"), {{QString::fromLatin1(kLaunchVariable), QStringLiteral("a\x1d" "b")}},
                             WindowState::Maximised));
    EXPECT_FALSE(startProgram(QStringLiteral("vexa")));
    // With the queue empty the default answer is used, which is true until it is changed.
    EXPECT_TRUE(startProgram(QStringLiteral("tiqo")));   // script empty: the default answer
    script.setDefaultAnswer(false);
    // openExternal is recorded in opened() and not in starts().
    EXPECT_FALSE(starter().openExternal(QUrl(QStringLiteral("http://opac.example/"))));
    qunsetenv(kBinDirVariable);

    const QList<StartRequest> starts = script.starts();
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[0].program, QStringLiteral("/opt/folium/bin/zubo"));
    // startProgram passes no arguments.
    EXPECT_TRUE(starts[0].arguments.isEmpty());
    EXPECT_EQ(starts[0].environment.value(QString::fromLatin1(kLaunchVariable)), QStringLiteral("a\x1d" "b"));
    EXPECT_EQ(starts[0].windowState, WindowState::Maximised);
    EXPECT_EQ(starts[1].program, QStringLiteral("/opt/folium/bin/vexa"));
    EXPECT_EQ(starts[2].windowState, WindowState::Normal);
    EXPECT_EQ(script.opened(), QList<QUrl>{QUrl(QStringLiteral("http://opac.example/"))});
    // Both queued answers have been used.
    EXPECT_EQ(script.pendingAnswers(), 0);
}
