#pragma once
// A Z39.50 server run by a test as a child process on 127.0.0.1.

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace folium::zoom::test {

// A TCP port on 127.0.0.1 that nothing listens on at the moment of asking.
quint16 freePort();

// Runs `program` with `arguments` in `workDir` and waits for it to end;
// its output goes to `logFile`. Returns the exit status (-1 when it did not run).
int runToEnd(const QString& program, const QStringList& arguments, const QString& workDir,
             const QString& logFile);

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server and waits until `port` accepts connections. On
    // failure returns false with a reason in `error`.
    bool start(const QString& program, const QStringList& arguments, const QString& workDir,
               const QString& logFile, quint16 port, QString* error);
    // Stops the server by its process id and reaps it.
    void stop();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

}  // namespace folium::zoom::test
