#pragma once
// The code (SQLSTATE) with which the server refused a connection. Qt's driver keeps
// of a connection that could not be opened only the client library's text, in the
// server's and the client's languages; the code is asked for on a second connection
// of the client library's own, which says it. It is asked only where the first
// failed soon (the server answered, or no server listens): a connection that waited
// for a silent server is not tried twice.
//
//   if (!opened) reason = withRefusalCode(cs, reason, took.elapsed());
//   ... if (refusalCodeOf(reason) == "42501") ...   // connection_failure.cpp

#include "common/db/connection/connection_string.h"

#include <QString>

namespace folium::db {

// A first connection that failed in less than this, in milliseconds, is asked again
// for the server's code.
inline constexpr qint64 kAnsweredSoonMs = 5000;

// The server's code for its refusal of a connection to `cs` (PostgreSQL), asked on a
// connection of its own; empty when the server accepts it now, cannot be reached in
// kAnsweredSoonMs or gave none.
QString connectionRefusalCode(const ConnectionString& cs);

// `reason` (why a connection to `cs` that took `tookMs` failed) with the server's
// code after it on a line of its own, in brackets as the driver gives a statement's
// ("…\n(42501)"); `reason` as it is where there is no code to add.
QString withRefusalCode(const ConnectionString& cs, const QString& reason, qint64 tookMs);

// The code withRefusalCode put at the end of `reason`; empty when there is none.
QString refusalCodeOf(const QString& reason);

}  // namespace folium::db
