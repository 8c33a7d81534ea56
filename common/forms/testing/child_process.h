#pragma once
// Runs a piece of a test in a child process, so that a crash ends only the
// child and the test can say where it happened.
//
//   ChildResult r = runInChild([](ChildReport& report) { report.line("STEP open"); ...; return 0; }, 120000);
//   r.lines          what the child reported, in order (also what it reported before dying)
//   r.signal         the signal that ended it (0 when it exited); r.timedOut when it was killed
//
// An exception that leaves `body`, or that ends the child through
// std::terminate, is reported as a "FAIL uncaught exception: …" line.
//
// The child is a fork of this process: it inherits the application object and
// the windows system, but must not use this process's database connections
// (it opens its own) and ends with _exit, so that nothing of the parent is
// torn down twice.

#include <QString>
#include <QStringList>

#include <functional>

namespace folium::ui::testing {

class ChildReport {
public:
    explicit ChildReport(int fd) : m_fd(fd) {}
    // One line to the parent, written at once (it survives a crash right after).
    void line(const QString& text) const;

private:
    int m_fd;
};

struct ChildResult {
    bool started = false;
    int exitCode = -1;   // when it exited
    int signal = 0;      // when a signal ended it
    bool timedOut = false;
    QStringList lines;
};

ChildResult runInChild(const std::function<int(ChildReport&)>& body, int timeoutMs);

// "SIGSEGV (Segmentation fault)".
QString signalName(int signal);

}  // namespace folium::ui::testing
