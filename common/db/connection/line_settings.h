#pragma once
// How soon a PostgreSQL connection finds by itself that its line went silent (a
// cable pulled, a switch dead: nothing answers and nothing is reset), rather than
// after the system's quarter of an hour of retransmissions: a line quiet for
// `idleSeconds` is asked every `intervalSeconds`, and given up after `count`
// questions unanswered or once what was sent stays unacknowledged for
// `unacknowledgedMs`. A statement then fails with the server's address said in
// Chinese (connection_failure.h). A server that works on a long statement answers
// the questions: the statement is not cut.
// A staff connection (Database::open) gives the server the same values for its
// own end (tcp_keepalives_*, tcp_user_timeout): a desk whose line was cut or whose
// machine lost power is found and its session ended by the server within that
// time, its locks released, rather than after the system's two hours.
//
// The client library's settings that say so (lineSettings) are every connection's,
// PostgreSQL's own dump and restore programs too (backup/pg_tools.h).

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace folium::db {

struct SilentLine {
    int idleSeconds;
    int intervalSeconds;
    int count;
    int unacknowledgedMs;
    // Seconds until a line that went silent fails the statement waiting on it.
    int seconds() const { return qMax(idleSeconds + intervalSeconds * count, (unacknowledgedMs + 999) / 1000); }
};
// A staff desk: within a minute.
inline constexpr SilentLine kDeskLine{20, 5, 4, 40000};
// A public terminal: soon enough that, with a new connection tried once (connect
// timeout 10 s), the reader is told within half a minute.
inline constexpr SilentLine kTerminalLine{5, 2, 3, 10000};

// The client library's settings of a connection on `line`, each as "name=value":
// the connect timeout (10 s) and the line's check.
QStringList lineSettings(const SilentLine& line = kDeskLine);
// The same values for the server's end of the line, as the server's settings
// ("tcp_keepalives_idle=20", ...): the server ends the session of a program whose
// line went silent within that time, and what it held goes (a desk's row locks; a
// restore's loading, which would hold off every database's removal on the server
// meanwhile).
QStringList serverLineSettings(const SilentLine& line = kDeskLine);

}  // namespace folium::db
