#pragma once
// A statement the server refused because its transaction was read-only
// (PostgreSQL's SQLSTATE 25006: a write, a login's creation, a table's change),
// told in Chinese by its code alone, then the server's own words after
// 「服务器的答复：」 as they are. The programs' sessions start read-write where they
// write, whatever the database's owner set (session_start.h); what still makes a
// transaction read-only is a standby server, or a setting or routine run in the
// session itself. Every statement's failure passes here (Database).

#include <QString>

namespace folium::db {

// Whether a database error's code (DbError::code()) is such a refusal.
bool isReadOnlyRefusal(const QString& code);

// The refusal in Chinese; `serverWords` is the server's message (the driver's
// "(25006)" after it left out), shown after the sentence and never read.
QString readOnlyRefusalMessage(const QString& serverWords);

}  // namespace folium::db
