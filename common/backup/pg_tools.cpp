#include "common/backup/pg_tools.h"

#include "common/backup/scratch.h"
#include "common/db/connection/line_settings.h"
#include "common/db/connection/session_start.h"
#include "common/platform/programs.h"
#include "common/platform/system_reason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <optional>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace folium::backup {

namespace {

// How often a running tool is looked at for a stop.
constexpr int kStopPollMs = 100;

}  // namespace

bool stopRequested() { return QThread::currentThread()->isInterruptionRequested(); }

QString stoppedRun() { return QStringLiteral("操作已经停止。"); }

QString findPgTool(const QString& name, int serverMajor, QString* error) {
    const QString root = QStringLiteral("/usr/lib/postgresql");
    QList<int> majors;
    for (const QString& entry : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int major = entry.toInt(&ok);
        if (ok && QFileInfo(root + QLatin1Char('/') + entry + QStringLiteral("/bin/") + name).isExecutable())
            majors << major;
    }
    std::sort(majors.begin(), majors.end());
    const auto path = [&](int major) { return QStringLiteral("%1/%2/bin/%3").arg(root).arg(major).arg(name); };
    if (majors.contains(serverMajor)) return path(serverMajor);
    if (!majors.isEmpty() && majors.last() > serverMajor) return path(majors.last());
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty() && majors.isEmpty()) return onPath;
    if (error)
        *error = QStringLiteral("没有找到与数据库服务器（版本%1）相配的%2程序，请安装PostgreSQL客户端程序。")
                     .arg(serverMajor)
                     .arg(name);
    return {};
}

QStringList pgConnectionArgs(const db::ConnectionString& cs, const QString& database) {
    QStringList args{QStringLiteral("--no-password"), QStringLiteral("--host"), cs.host, QStringLiteral("--port"),
                     QString::number(cs.port)};
    if (!cs.user.isEmpty()) args << QStringLiteral("--username") << cs.user;
    // As a connection string's quoted value: a name holding "=" (or written like a
    // URI) would otherwise be read as a connection string itself.
    QString quoted = database;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    // The line's settings and the sslmode are plain words and numbers (sslmode checked
    // by ConnectionString::parse): nothing in them needs quoting.
    QStringList conninfo{QStringLiteral("dbname='%1'").arg(quoted)};
    // Started on the catalogue alone, with what a database's owner or a login could
    // set against it at the values the programs need, as every session of the
    // programs that writes (session_start.h).
    conninfo << db::lineSettings() << db::sessionStartOptions(db::ownerSettingsAsNeeded(false) + db::serverLineSettings());
    if (!cs.sslMode.isEmpty()) conninfo << QStringLiteral("sslmode=") + cs.sslMode;
    args << QStringLiteral("--dbname") << conninfo.join(QLatin1Char(' '));
    return args;
}

QByteArray pgPassLine(const QString& password) {
    QString escaped;
    for (const QChar c : password) {
        if (c == QLatin1Char(':') || c == QLatin1Char('\\')) escaped += QLatin1Char('\\');
        escaped += c;
    }
    return "*:*:*:*:" + escaped.toUtf8() + '\n';
}

namespace {

// The private password file of one run, in a folder of its own (0700) gone with the
// object; a run killed meanwhile leaves it to the next run's removeTempLeftovers()
// (scratch.h).
struct PassFile {
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

std::optional<PassFile> writePassFile(const QString& password, QString* error) {
    PassFile pass;
    pass.dir = privateWorkDir(error);
    if (!pass.dir) return std::nullopt;
    pass.path = pass.dir->filePath(QStringLiteral("pgpass"));
    QFile file(pass.path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(pgPassLine(password)) < 0) {
        if (error) *error = QStringLiteral("无法建立临时文件：%1").arg(pass.path);
        return std::nullopt;
    }
    return pass;
}

// The library that tells what the server refused (pq_codes.cpp), beside the programs;
// empty where it is not there.
QString codesLibrary() {
    const QFileInfo library(QDir(platform::programDir()).filePath(QStringLiteral("libfolium_pq_codes.so")));
    return library.isFile() ? library.absoluteFilePath() : QString();
}

// A tool's environment: nothing inherited may carry another password or redirect
// the connection. With `codesFile`, the server's refusals are written there.
void prepare(QProcess& process, const QString& passFile, const QString& codesFile = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PGPASSWORD", "PGSERVICE", "PGSERVICEFILE", "PGOPTIONS", "PSQLRC", "FOLIUM_LOAD_CODES"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("PGPASSFILE"), passFile);
    if (const QString library = codesLibrary(); !codesFile.isEmpty() && !library.isEmpty()) {
        const QString others = env.value(QStringLiteral("LD_PRELOAD"));
        env.insert(QStringLiteral("LD_PRELOAD"), others.isEmpty() ? library : library + QLatin1Char(':') + others);
        env.insert(QStringLiteral("FOLIUM_LOAD_CODES"), codesFile);
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Ended by the system when the thread that started it goes (the program killed,
    // say), so that it never works on unseen; a parent gone before the tool was told
    // so it ends at once. Only calls a child may make between fork and exec.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
    });
}

bool start(QProcess& process, const QString& program, const QStringList& args, ToolRun* run) {
    process.start(program, args);
    if (process.waitForStarted(-1)) return true;
    run->end = ToolRun::End::NotStarted;
    run->notStarted = QStringLiteral("无法启动%1：%2").arg(program, platform::systemReason(process.errorString()));
    return false;
}

// The file beside the password file where the server's refusals are written.
QString codesFileOf(const PassFile& pass) { return pass.dir->filePath(QStringLiteral("codes")); }

// What the server refused, as written to `file` (pq_codes.cpp): a line each.
QList<ServerRefusal> readRefusals(const QString& file) {
    QList<ServerRefusal> refused;
    QFile codes(file);
    if (!codes.open(QIODevice::ReadOnly)) return refused;
    for (const QByteArray& line : codes.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3) continue;
        refused.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2])});
    }
    return refused;
}

// A tool that reads nothing, started with `password` in its private file (held in
// *pass while it runs), the server's refusals told beside it when `codes`; false
// and *run telling why where it did not start.
bool startWithPassword(QProcess& process, const QString& program, const QStringList& args, const QString& password,
                       std::optional<PassFile>* pass, ToolRun* run, bool codes = false) {
    *pass = writePassFile(password, &run->notStarted);
    if (!*pass) {
        run->end = ToolRun::End::NotStarted;
        return false;
    }
    prepare(process, (*pass)->path, codes ? codesFileOf(**pass) : QString());
    process.setStandardInputFile(QProcess::nullDevice());
    return start(process, program, args, run);
}

// Waits until `process` has ended; a stop ends it at once. False when stopped.
bool waitOrStop(QProcess& process) {
    for (;;) {
        // Its output read while it runs.
        if (process.waitForFinished(kStopPollMs) || process.state() == QProcess::NotRunning) return true;
        if (!stopRequested()) continue;
        process.terminate();
        if (!process.waitForFinished(kStopPollMs * 20)) {
            process.kill();
            process.waitForFinished(-1);
        }
        return false;
    }
}

void ended(QProcess& process, ToolRun* run, bool readOutput = true) {
    if (readOutput) run->output = process.readAllStandardOutput();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        run->end = ToolRun::End::Done;
        return;
    }
    run->end = ToolRun::End::Failed;
    run->exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Qt keeps the signal's number as the exit code of a run a signal ended.
    if (process.exitStatus() == QProcess::CrashExit) run->signal = process.exitCode();
    run->said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
}

}  // namespace

namespace {

ToolRun runTool(const QString& program, const QStringList& args, const QString& password, bool codes) {
    ToolRun run;
    std::optional<PassFile> pass;
    QProcess process;
    if (!startWithPassword(process, program, args, password, &pass, &run, codes)) return run;
    // A dump or a loading takes as long as it takes; a silent line ends it (its
    // connection's settings) and a stop at once.
    if (!waitOrStop(process)) {
        run.end = ToolRun::End::Stopped;
        return run;
    }
    ended(process, &run);
    if (codes) run.refused = readRefusals(codesFileOf(*pass));
    return run;
}

}  // namespace

ToolRun runPgTool(const QString& program, const QStringList& args, const QString& password) {
    return runTool(program, args, password, false);
}

ToolRun runPgToolInto(const QString& program, const QStringList& args, const QString& password,
                      const std::function<bool(const QByteArray&)>& sink) {
    ToolRun run;
    std::optional<PassFile> pass;
    QProcess process;
    if (!startWithPassword(process, program, args, password, &pass, &run)) return run;
    const auto endNow = [&] {
        process.kill();
        process.waitForFinished(-1);
    };
    for (;;) {
        if (process.bytesAvailable() == 0 && process.state() != QProcess::NotRunning) process.waitForReadyRead(kStopPollMs);
        const QByteArray piece = process.readAllStandardOutput();
        if (!piece.isEmpty() && !sink(piece)) {
            endNow();
            run.end = ToolRun::End::Failed;
            run.exitCode = -1;
            run.sinkFailed = true;
            return run;
        }
        if (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0) break;
        if (stopRequested()) {
            process.terminate();
            if (!process.waitForFinished(kStopPollMs * 20)) endNow();
            run.end = ToolRun::End::Stopped;
            return run;
        }
    }
    ended(process, &run, false);
    return run;
}

ToolRun loadArchive(const QString& reader, const QString& archive, const QStringList& options,
                    const QStringList& connection, const QString& password) {
    QStringList args{QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error")};
    args << options << connection << archive;
    return runTool(reader, args, password, true);
}

std::optional<QStringList> archiveExtensions(const QString& reader, const QString& archive) {
    const ToolRun run = runPgTool(reader, {QStringLiteral("--list"), archive}, QString());
    if (run.end != ToolRun::End::Done) return std::nullopt;
    // An entry a line: "<id>; <catalog> <oid> <kind> <schema> <name> <owner>", an
    // extension's schema "-".
    static const QRegularExpression extension(QStringLiteral("^\\d+; \\d+ \\d+ EXTENSION - (\\S+)"));
    QStringList names;
    for (const QString& line : QString::fromUtf8(run.output).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = extension.match(line);
        if (m.hasMatch()) names << m.captured(1);
    }
    return names;
}

QString toolFailure(const QString& program, const ToolRun& run) {
    const QString name = QFileInfo(program).fileName();
    if (!run.said.isEmpty()) return platform::programFailure(name, run.said);
    if (run.exitCode >= 0) return QStringLiteral("%1没有完成（退出码%2）。").arg(name).arg(run.exitCode);
    return QStringLiteral("%1意外终止。").arg(name);
}

}  // namespace folium::backup
