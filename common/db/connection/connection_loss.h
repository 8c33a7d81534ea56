#pragma once
// What a lost connection to the server (a restart, a crash, an administrator's
// ending of the session, a line that went silent) left of the work that failed
// with it (DbError::connectionLoss(), db_error.h). Decided where the statement
// failed, from the connection's state and what the statement was, never from the
// words of the message.

namespace folium::db {

enum class ConnectionLoss {
    None,            // the connection did not fail
    Unreachable,     // nothing was written: the server cannot be reached now
    TransactionCut,  // a transaction cut midway: the server undid all of it
    OutcomeUnknown,  // a write or a commit was sent and no answer came: stored or not
};

}  // namespace folium::db
