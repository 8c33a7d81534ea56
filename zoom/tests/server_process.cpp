/*
 * Starts test programs as child processes and waits for a server among them to accept connections
 * on 127.0.0.1. `spawn` builds argv and envp before forking, so the child only changes directory,
 * redirects its output and execs. `ServerProcess::start` polls the port until it answers, the
 * child ends, or time runs out. `stop` ends the child with SIGTERM and then SIGKILL. `ZtestServer`
 * takes a free port, writes a configuration into its temporary folder when retrieval rules are
 * given, and starts yaz-ztest there; its `ServerProcess` member stops the server when the object
 * goes.
 */
#include "server_process.h"

#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace folium::zoom::test {

namespace {

sockaddr_in loopback(quint16 port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool accepts(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Returns -1 when `program` is not found on PATH, otherwise the child's pid. The child exits with
// 126 when `workDir` cannot be entered and with 127 when execve fails.
pid_t spawn(const QString& program, const QStringList& arguments, const QString& workDir,
            const QString& logFile, const QStringList& environment = {}) {
    // Everything the child needs is made before the fork.
    const QByteArray path = QStandardPaths::findExecutable(program).toLocal8Bit();
    if (path.isEmpty()) return -1;
    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString& a : arguments) storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    // The pointers are taken only after `storage` is fully built, so no reallocation can move the
    // bytes they point into.
    for (QByteArray& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envStorage;
    for (const QString& e : QProcessEnvironment::systemEnvironment().toStringList() + environment)
        envStorage.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : envStorage) envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray dir = workDir.toLocal8Bit();
    const QByteArray log = logFile.toLocal8Bit();

    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // Child: only async-signal-safe calls from here on.
    if (::chdir(dir.constData()) != 0) ::_exit(126);
    const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // If the log cannot be opened, the child keeps the test's own stdout and stderr.
    if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::close(out);
    }
    ::execve(path.constData(), argv.data(), envp.data());
    ::_exit(127);
}

}  // namespace

// Binding port 0 lets the system choose a port; closing the socket releases it, so it is free only
// at the moment of asking.
quint16 freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

int runToEnd(const QString& program, const QStringList& arguments, const QString& workDir,
             const QString& logFile) {
    const pid_t pid = spawn(program, arguments, workDir, logFile);
    if (pid < 0) return -1;
    int status = 0;
    // Retries only when a signal interrupts the wait; a child ended by a signal gives -1.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ServerProcess::start(const QString& program, const QStringList& arguments,
                          const QString& workDir, const QString& logFile, quint16 port,
                          QString* error, const QStringList& environment) {
    pid_ = spawn(program, arguments, workDir, logFile, environment);
    if (pid_ < 0) {
        *error = QStringLiteral("cannot start ") + program;
        return false;
    }
    using namespace std::chrono;
    // Polls every 20 ms for up to 60 s. A child that exits first fails at once, and a timeout
    // stops the child before failing.
    const auto deadline = steady_clock::now() + seconds(60);
    while (steady_clock::now() < deadline) {
        if (accepts(port)) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // Cleared because the child has already been reaped, so `stop` will not signal that
            // pid.
            pid_ = -1;
            *error = program + QStringLiteral(" ended at start; see ") + logFile;
            return false;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    stop();
    *error = program + QStringLiteral(" does not listen; see ") + logFile;
    return false;
}

// Waits up to 5 s after SIGTERM, polling every 10 ms, then kills and reaps; `pid_` ends at -1, so
// calling `stop` again does nothing.
void ServerProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(5);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    pid_ = -1;
}

ZtestServer::ZtestServer(const ZtestOptions& options) : port_(freePort()) {
    const QString listener = QStringLiteral("tcp:127.0.0.1:%1").arg(port_);
    // `-l` sends the server's own log to ztest.log, while its stdout and stderr go to ztest.out.
    QStringList arguments{QStringLiteral("-l"), dir_.filePath(QStringLiteral("ztest.log"))};
    if (options.retrievalInfo.isEmpty()) {
        arguments << listener;
    } else {
        // The listener goes into the configuration with the retrieval rules.
        QFile config(dir_.filePath(QStringLiteral("gfs.xml")));
        if (!config.open(QIODevice::WriteOnly)) {
            error_ = QStringLiteral("cannot write ") + config.fileName();
            // No process is started, so `error_` alone reports the failure.
            return;
        }
        config.write("<yazgfs><listen id=\"l\">" + listener.toUtf8() + "</listen><server listenref=\"l\">" +
                     options.retrievalInfo + "</server></yazgfs>\n");
        config.close();
        arguments << QStringLiteral("-f") << config.fileName();
    }
    QStringList environment;
    if (!options.xmlFetchFolder.isEmpty())
        environment << QStringLiteral("YAZ_ZTEST_XML_FETCH=") + options.xmlFetchFolder + QLatin1Char('/');
    process_.start(QStringLiteral("yaz-ztest"), arguments, dir_.path(), dir_.filePath(QStringLiteral("ztest.out")),
                   port_, &error_, environment);
}

}  // namespace folium::zoom::test
