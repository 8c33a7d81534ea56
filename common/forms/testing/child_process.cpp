/*
 * Runs a test body in a forked child that reports lines through a pipe. The parent collects those
 * lines until the pipe closes or the timeout passes, then reaps the child for its exit code or
 * signal. ChildReport::line writes one newline-ended line per call. gReport lets the terminate
 * handler reach the same pipe, so an escaping exception or std::terminate still leaves a FAIL
 * line.
 */
#include "common/forms/testing/child_process.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace folium::ui::testing {

namespace {

// Set only in the child, before the body runs.
const ChildReport* gReport = nullptr;

// An exception that nothing caught ends the child here: say which, then end
// as std::terminate would.
[[noreturn]] void reportTermination() {
    if (gReport) {
        QString what = QStringLiteral("std::terminate");
        if (std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                what = QStringLiteral("uncaught exception: ") + QString::fromUtf8(x.what());
            } catch (...) {
                what = QStringLiteral("uncaught exception");
            }
        }
        gReport->line(QStringLiteral("FAIL ") + what);
    }
    std::abort();
}

}  // namespace

// Embedded newlines become spaces, so each call stays one line for the parent's split; a short
// write is resumed, EINTR is retried, and any other error drops the rest.
void ChildReport::line(const QString& text) const {
    QByteArray bytes = text.toUtf8();
    bytes.replace('\n', ' ');
    bytes.append('\n');
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, at, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += n;
        left -= n;
    }
}

ChildResult runInChild(const std::function<int(ChildReport&)>& body, int timeoutMs) {
    ChildResult result;
    int fds[2];
    // O_CLOEXEC keeps both ends out of any program exec'd later, so no such process can hold the
    // write end open and delay the parent's end of file; if pipe or fork fails, the result comes
    // back with started false.
    if (::pipe2(fds, O_CLOEXEC) != 0) return result;
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (pid == 0) {
        ::close(fds[0]);
        ChildReport report(fds[1]);
        gReport = &report;
        std::set_terminate(reportTermination);
        // 125 is the exit code when the body throws; otherwise the body's own return value is
        // used.
        int code = 125;
        try {
            code = body(report);
        } catch (const std::exception& e) {
            report.line(QStringLiteral("FAIL uncaught exception: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            report.line(QStringLiteral("FAIL uncaught exception"));
        }
        // _exit skips stdio flushing and atexit handlers, so output is flushed by hand first.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    ::close(fds[1]);
    result.started = true;
    QElapsedTimer clock;
    clock.start();
    QByteArray pending;
    bool open = true;
    while (open) {
        // Poll waits at most a second at a time so the deadline is rechecked; with timeoutMs 5000
        // the child is killed after 5000 ms even if lines keep arriving.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte read means every write end is closed, normally because the child exited.
        if (n <= 0) {
            open = false;
            break;
        }
        pending.append(buffer, n);
        qsizetype end;
        // Complete lines are cut out; a partial line stays in pending until its newline arrives.
        while ((end = pending.indexOf('\n')) >= 0) {
            result.lines << QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
        }
    }
    // A last line without a newline, such as output cut short by the kill, is kept too.
    if (!pending.isEmpty()) result.lines << QString::fromUtf8(pending);
    ::close(fds[0]);
    int status = 0;
    // waitpid is retried on EINTR; after a timeout it reaps the killed child, and WIFSIGNALED then
    // gives SIGKILL.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// sigabbrev_np gives the name without its SIG prefix, which is added back here; a null from either
// call falls back to "?" or "unknown".
QString signalName(int signal) {
    const char* text = ::strsignal(signal);
    const char* abbrev = ::sigabbrev_np(signal);
    return QStringLiteral("SIG%1 (%2)")
        .arg(QString::fromLatin1(abbrev ? abbrev : "?"), QString::fromLocal8Bit(text ? text : "unknown"));
}

}  // namespace folium::ui::testing
