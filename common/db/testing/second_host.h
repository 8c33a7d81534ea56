#pragma once
// The PostgreSQL test server's second host (scripts/pg-test-server.sh): a network
// namespace on a line of its own to the server, which a test can cut.
//
//   const SecondHost host = secondHost();
//   if (!host.missing.isEmpty()) GTEST_SKIP() << host.missing.toStdString();
//   {
//       FromSecondHost there(host);      // this thread connects from the second host
//       conn = Database::open(cs, &e);   // cs.host = host.serverAddress
//   }
//   SilentCut cut(host);                 // nothing answers, nothing is reset
//   ...
//   cut.mend();
//
// Each needs root (the test server makes the namespace only as root); where
// something cannot be done, error() says why.

#include <QString>
#include <QStringList>

namespace folium::db::testing {

struct SecondHost {
    QString name;           // the namespace
    QString serverAddress;  // the server's address on the line
    QString address;        // the second host's
    QString link;           // the second host's end of the line
    QString missing;        // why there is none
};

// The second host of the test server of $FOLIUM_PG_DIR. Its line is shared by
// every program testing against that server: the first call waits until no other
// program has it, and the calling program keeps it until it ends.
SecondHost secondHost();

// Runs `command` to its end, however long that takes (the test's own time limit
// bounds it): empty when it succeeded, else what went wrong.
QString runCommand(const QStringList& command);

// While it lives, connections the calling thread makes come from the second host,
// and those of threads it starts meanwhile (a thread keeps the network of the
// thread that started it). Threads started earlier stay where they were.
class FromSecondHost {
public:
    explicit FromSecondHost(const SecondHost& host);
    ~FromSecondHost();
    FromSecondHost(const FromSecondHost&) = delete;
    FromSecondHost& operator=(const FromSecondHost&) = delete;
    QString error() const { return m_error; }

private:
    int m_home = -1;  // the thread's own network
    QString m_error;
};

// A line gone silent, as a pulled cable or a dead switch leaves it: the server's
// end of the line taken down, with its address kept in the second host's
// neighbour table, so that what the second host sends vanishes rather than being
// refused (a host it can no longer find would be refused at once). Mended by
// mend() or at the end.
class SilentCut {
public:
    explicit SilentCut(const SecondHost& host);
    ~SilentCut();
    SilentCut(const SilentCut&) = delete;
    SilentCut& operator=(const SilentCut&) = delete;
    QString error() const { return m_error; }
    // The line back: empty when it is, else what went wrong.
    QString mend();

private:
    SecondHost m_host;
    QString m_serverLink;
    bool m_cut = false;
    QString m_error;
};

}  // namespace folium::db::testing
