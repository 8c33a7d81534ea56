#pragma once
// Why a connection could not be opened, as a code (SQLSTATE). Qt's driver keeps of
// a connection that could not be opened only the client library's text, in the
// server's and the client's languages; the code is asked for on a second connection
// of the client library's own, which says it. It is asked only where the first
// failed soon (the server answered, or no server listens): a connection that waited
// for a silent server is not tried twice.
//
// Where the server gave no code, the second connection's course gives one of the
// connection exception class, never its text:
//   08001  no server was reached: no address, none listening, none answering
//          (the name not found, the connection refused, the line silent);
//   28P01  the server asked for a password and none was given;
//   08000  the server accepts the connection now: the refusal did not last
//          (another connection let its place go meanwhile, say);
//   08006  the server was reached and the connection failed otherwise.
//
//   if (!opened) code = refusalCode(cs, took.elapsed());
//   ... connectionFailure(cs, code, words) ...       // connection_failure.h

#include "common/db/connection/connection_string.h"

#include <QString>

namespace folium::db {

// A first connection that failed in less than this, in milliseconds, is asked again
// for the server's code.
inline constexpr qint64 kAnsweredSoonMs = 5000;

inline constexpr char kServerNotReached[] = "08001";
inline constexpr char kConnectionFailed[] = "08006";
inline constexpr char kAcceptedNow[] = "08000";

// The code of the refusal of a connection to `cs` (PostgreSQL), asked on a
// connection of its own: the server's, else one of the connection's course (above);
// empty for the embedded database.
QString connectionRefusalCode(const ConnectionString& cs);

// The code of the failure of a connection to `cs` that failed after `tookMs`: one
// that failed only after kAnsweredSoonMs waited for a server that did not answer
// (08001); else connectionRefusalCode(). Empty for the embedded database.
QString refusalCode(const ConnectionString& cs, qint64 tookMs);

}  // namespace folium::db
