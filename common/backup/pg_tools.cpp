#include "common/backup/pg_tools.h"

#include "common/backup/scratch.h"
#include "common/db/connection_failure.h"
#include "common/db/line_settings.h"
#include "common/platform/system_reason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace folium::backup {

namespace {

// How often a running tool is looked at for a stop.
constexpr int kStopPollMs = 100;

// The server that the connection arguments (pgConnectionArgs) name.
db::ConnectionString serverIn(const QStringList& args) {
    db::ConnectionString cs;
    cs.driver = QStringLiteral("postgres");
    cs.host = args.value(args.indexOf(QStringLiteral("--host")) + 1);
    cs.port = args.value(args.indexOf(QStringLiteral("--port")) + 1).toInt();
    return cs;
}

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
    conninfo << db::lineSettings() << db::serverLineOptions();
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

bool runPgTool(const QString& program, const QStringList& args, const QString& password, QString* error,
               QString* said) {
    // Private to this user (0700) and gone when the call returns; a run killed
    // meanwhile leaves it to the next run's removeTempLeftovers() (scratch.h).
    const auto dir = privateWorkDir(error);
    if (!dir) return false;
    const QString passFile = dir->filePath(QStringLiteral("pgpass"));
    {
        QFile file(passFile);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            file.write(pgPassLine(password)) < 0) {
            if (error) *error = QStringLiteral("无法建立临时文件：%1").arg(passFile);
            return false;
        }
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing inherited may carry another password or redirect the connection.
    for (const char* name : {"PGPASSWORD", "PGSERVICE", "PGSERVICEFILE", "PGOPTIONS"}) env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("PGPASSFILE"), passFile);

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForStarted(-1)) {
        if (error) *error = QStringLiteral("无法启动%1：%2").arg(program, platform::systemReason(process.errorString()));
        return false;
    }
    // A dump or restore takes as long as it takes; a silent line ends it (its
    // connection's settings) and a stop at once.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(kStopPollMs)) {
        if (!stopRequested()) continue;
        process.terminate();
        if (!process.waitForFinished(kStopPollMs * 20)) {
            process.kill();
            process.waitForFinished(-1);
        }
        if (error) *error = stoppedRun();
        return false;
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
    const QString name = QFileInfo(program).fileName();
    const QString text = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (said) *said = text;
    if (error) {
        if (db::saysServerUnreachable(text))
            *error = db::unreachableServer(serverIn(args)) + QLatin1Char('\n') + platform::programSaid(name, text);
        else if (!text.isEmpty()) *error = platform::programFailure(name, text);
        else if (process.exitStatus() == QProcess::NormalExit)
            *error = QStringLiteral("%1没有完成（退出码%2）。").arg(name).arg(process.exitCode());
        else *error = QStringLiteral("%1意外终止。").arg(name);
    }
    return false;
}

}  // namespace folium::backup
