#pragma once
// A public search terminal's session on the server (PostgreSQL): what it sets for
// itself when it connects, whatever its login was given, and how soon the server
// finds it dead when nothing answers any more. The search program's connection
// (search/catalogue/search_connection.h) sets it on every session it opens.

namespace folium::db {

class Database;

// How soon the server finds a terminal's session dead when nothing answers any
// more (a cable pulled, the power cut): it asks after 5 seconds of silence, then
// every 5 seconds, and drops the session after 9 unanswered questions, or when
// what it sent is still unacknowledged after 50 seconds; each terminal session
// sets these when it connects (setWhatTheSearchReliesOn). Until then the dead
// sessions count against the login's limit of connections (kSearchLoginConnections,
// search_role.h). A terminal whose line comes back has given up the sessions lost
// on it (kTerminalLine, connection/line_settings.h): the server's next question, within 5 seconds,
// finds them gone, so that the terminal may open its sessions anew.
inline constexpr int kKeepaliveIdleSeconds = 5;
inline constexpr int kKeepaliveIntervalSeconds = 5;
inline constexpr int kKeepaliveCount = 9;
inline constexpr int kUnacknowledgedMs = 50000;

// A login's role may carry settings (alter role ... set), which a terminal's
// session may give its own login: the session goes back to the values the server
// itself gives (a setting of the database by its owner stays), then sets what the
// search relies on: no statement or idle transaction timeout, read committed. The
// session's path keeps the system's catalogue alone (Database::Path::Catalogue):
// the search names the library's tables by schema. The server's questions to a silent terminal (TCP keepalive, and
// the time it waits for an acknowledgement where it has tcp_user_timeout) are set
// to the values above, or left shorter where the login, the database or the
// server gives shorter ones. Throws DbError.
void setWhatTheSearchReliesOn(Database& db);

}  // namespace folium::db
