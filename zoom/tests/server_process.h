#pragma once
// A Z39.50 server run by a test as a child process on 127.0.0.1.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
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
    // `environment` ("NAME=value") is added to the test's own.
    bool start(const QString& program, const QStringList& arguments, const QString& workDir,
               const QString& logFile, quint16 port, QString* error, const QStringList& environment = {});
    // Stops the server by its process id and reaps it.
    void stop();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// How a yaz-ztest is to serve, beside its built-in records.
struct ZtestOptions {
    // The <retrievalinfo> element of its configuration: the record syntaxes it
    // offers and the conversions it puts records through. A conversion that
    // fails gives the client a diagnostic in place of the record.
    QByteArray retrievalInfo;
    // Records in XML syntax are read from files <folder>/<element set>.<position>.xml;
    // a position without its file gives a diagnostic in place of the record.
    QString xmlFetchFolder;
};

// yaz-ztest serving on a free port of 127.0.0.1 from a folder of its own, for the
// length of a test suite; stopped when the object goes.
class ZtestServer {
public:
    explicit ZtestServer(const ZtestOptions& options = {});
    quint16 port() const { return port_; }
    // Why it did not start; empty when it runs.
    const QString& error() const { return error_; }

private:
    QTemporaryDir dir_;
    ServerProcess process_;
    quint16 port_ = 0;
    QString error_;
};

}  // namespace folium::zoom::test
