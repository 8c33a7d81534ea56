#pragma once
// PostgreSQL: what a killed creation (db::createLibraryDatabase) or a killed restore
// (backup.h) of a library left on the server under the library's name, found and
// taken away by whichever of the two runs next, first of all, once it holds the
// library's work (db::LibraryWork), and said in Chinese, each leftover named:
//   - the creation's working database ("<library>_creating", library_creation.h),
//     and one an older version left under the name it cut without the whole name's
//     mark where it can be told this library's (owned by its staff login, or
//     granted to its terminals' role); one that may be another library's whose
//     name begins alike is kept, and named;
//   - the staff login that owned a working database taken away here: once it
//     owns no database, a creation takes it away and makes it anew; a restore,
//     which makes no staff login, keeps it as the restored library's owner. Each
//     says what it found on the server: a login a killed creation made, where it
//     owned that creation's working database; else (it owned only a restore's
//     copy, which the restore gave a login there before it) a login whose library
//     is no longer on the server (dropped by hand, say);
//   - a restore's working copies left behind by its run (working_copies.h): the
//     restored copy, and the replaced library ("<library>_replaced"), whose
//     restore had put the restored one in its place — dropped, as the restore's own
//     clean-up always did, where the library stands or a restore is about to put
//     one there; a creation finding it with no library under the name keeps it
//     (it may be the only copy of the old library), and names it;
//   - the restore's login ("<library>-restorer", only one bearing its mark,
//     restore_login.h);
//   - a terminals' role of the library's name (search_role.h) left holding nothing
//     anywhere, no login its member, once something above was taken away (made
//     for a database taken away here, or for a library no longer on the server):
//     taken away, named as what it is, the run makes the library's anew.
// A working database is a killed run's only where it bears that run's mark, or was
// made and not yet marked by the running login or the library's staff login, and
// no run at work holds it. Anything else under a working name (a database made by
// hand, another login's, a run still at work) is left to the run's own rules.

#include <QString>

namespace folium::db { class Database; }

namespace folium::backup {

// Which run comes next.
enum class NextRun { Creation, Restore };

// Takes away on `master` (the run's connection to the server's maintenance
// database, holding the library's work) what killed runs of `library` (the
// server's name of it) left, as above. *said (may be null): what was taken away or
// kept, in Chinese, a line a leftover; empty when nothing was found. It is written
// as the work goes, so that on a failure midway it still holds what was taken away
// before. Throws db::DbError (in Chinese where the login may not take a leftover away).
void takeAwayLeftovers(db::Database& master, const QString& library, NextRun next, QString* said);

// What two runs of takeAwayLeftovers said, one after the other (a check, then the
// work it checked for): `then`'s lines after `first`, a leftover kept and said by
// both only once.
QString bothSaid(const QString& first, const QString& then);

}  // namespace folium::backup
