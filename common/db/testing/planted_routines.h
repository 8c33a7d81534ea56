#pragma once
// What a library's owner may write in the schema public for the programs' own
// views and routines to meet, and a terminal's start that tells whether any of it
// ran in the terminal's session.
//
//   plantOwnersRoutines(staff);                  // as the library's owner
//   ... a restore, an upgrade ...
//   EXPECT_EQ(plantedRunsAtTerminalStart(library, login), QString());
//
// Each planted routine notes in its session's setting planted.ran that it ran
// (the terminal may write nowhere else): an operator "=" of two varchar, which a
// view made on a path holding public takes over the system's, folium_bigrams
// rewritten in place and folium_chars dropped for one of another signature, each
// giving what the programs' do.

#include <QString>
#include <QStringList>

namespace folium::db {
class Database;
struct ConnectionString;
struct SearchLogin;
}  // namespace folium::db

namespace folium::db::testing {

// Plants them in the library `owner` is connected to as its tables' owner, on
// the library's tables. Throws DbError.
void plantOwnersRoutines(Database& owner);

// The operators and routines outside the system's catalogue that the view `view`
// of the schema public calls, but the programs' borrowers' routine, as
// "public.=(character varying,character varying)": empty when it calls none. As
// the view is stored, whatever path the session reading it has. Throws DbError.
QStringList foreignCallsOfView(Database& db, const QString& view);

// A terminal's start on the library `library` as the login `login`, as the
// search starts (the login judged, the library's version read), then a search of
// the titles by two characters and by one and a read of the current borrowers:
// what the planted routines noted in its session (empty when none ran), or
// "refused: <why>" when the start or a read failed.
QString plantedRunsAtTerminalStart(const ConnectionString& library, const SearchLogin& login);

}  // namespace folium::db::testing
