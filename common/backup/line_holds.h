#pragma once
// Whether a session's line to the server still holds, asked once something else on
// that line has failed (a restore's loading, over a connection of its own).
//
// The session may have sat idle on a line that went silent meanwhile; its own check
// of a silent line (db::lineSettings) may not have found that yet, and a statement
// sent on it would then wait the line's whole unacknowledged time again before it
// failed. Asked here, the statement's sending is given up after a few seconds
// without an acknowledgement instead: a line that holds acknowledges at once, however
// busy the server, since the server's system and not the server answers for it.

namespace folium::db {
class Database;
}

namespace folium::backup {

// How long the question's sending is given before the line is taken for lost.
inline constexpr int kLineQuestionMs = 10000;

// True when `session` (PostgreSQL) answers a statement; false when its line is lost
// (the connection's own finding, DbError::connectionLoss), found within
// kLineQuestionMs of the question. Where the server answers the statement with a
// refusal, the line holds. The session's own limit on a silent line is back once it
// has answered.
bool lineHolds(db::Database& session);

}  // namespace folium::backup
