#pragma once
// The Z39.50 server list (table marc_server) as the administrator keeps it.
//
//   readServers(db)                -> the rows in list order (the order the
//                                     other programs number them in)
//   firstBlankBox(boxes)           -> 0..3 for a blank name, host, port or
//                                     database ("录入错误；请更正!"), or -1
//   addServer(db, boxes)           stores a new row at the end of the list
//   changeServer(db, row, boxes)   stores the boxes into that row, as read (refused
//                                  with db::RowChangedError when changed meanwhile)
//   removeServer(db, row)          deletes the row as read (refused with
//                                  db::RowChangedError when changed meanwhile) and keeps every operator's
//                                  chosen server ([user].mserver) pointing at
//                                  the same server; refused while an operator
//                                  checks duplicates on it
//
// The boxes are stored as typed (blanks kept); the password (box 5) is stored
// scrambled (common/auth/scramble.h) and never written to a log. Failures
// throw (db::DbError).

#include <QString>

#include <array>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::admin {

inline constexpr char kServerInputError[] = "录入错误；请更正!";

// Name, host, port, database, user, password (plain), in the table's order.
inline constexpr int kServerBoxCount = 6;
using ServerBoxes = std::array<QString, kServerBoxCount>;

struct ServerRow {
    qint64 id = 0;
    ServerBoxes boxes;  // box 5 the password unscrambled
};

QList<ServerRow> readServers(db::Database& db);

int firstBlankBox(const ServerBoxes& boxes);

void addServer(db::Database& db, const ServerBoxes& boxes);
void changeServer(db::Database& db, const ServerRow& asRead, const ServerBoxes& boxes);

struct RemoveServerResult {
    bool removed = false;
    QString refusal;  // why not, when not removed
};
RemoveServerResult removeServer(db::Database& db, const ServerRow& asRead);

}  // namespace folium::admin
