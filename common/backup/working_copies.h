#pragma once
// The databases a restore on PostgreSQL works with beside the library (backup.h):
// the restored copy, made as "<name>_restoring", and the library it replaces, which
// goes by "<name>_replaced" until it is dropped (each name cut, at a character's
// start, so that it fits the server's 63 bytes, with a mark of the whole name as
// the library's roles are: two libraries whose names begin alike never share one).
// Older versions cut the name without the mark; a copy under such a name is
// looked for too, and judged with the library whose name the cut one is (a run of
// that library at work holds it). Any login that may create
// databases may take those names first: where a database of another login (not of
// the login that restores, of the library's owner, nor of a role whose rights that
// login has otherwise than as a superuser) stands under one, the restore takes the
// next free number ("<name>_restoring_2", "<name>_replaced_2", … up to
// kWorkingNumbers) and leaves that database to its owner; so also when such a
// database is made while the restore runs. No library may bear a working name
// (db::libraryDatabaseNameRefusal), so none is ever taken for one.
//
// Each is marked as the restore makes or renames it: its comment on the server
// names what it is, the identity the database had then, the run of the program
// that did it (program_tag.h) and that run's session on the server (its server
// process and login). A later restore of the library tells from the mark what it
// finds under a working name:
//   - marked by a run that has ended (its session is gone from the server), or by
//     this very run: left behind by a restore of its own that was killed or lost
//     its line; it is taken away and the restore goes on (another login's is left);
//   - marked by a run still working: another restore of the library runs. A run
//     works on only while that very session does: the server process of the mark,
//     of the mark's login, with the run's tag. Any login may read the mark and
//     give a session of its own the tag, but not another login's process; a copy
//     an earlier version marked without its session counts as working only while a
//     session with its tag is of a login that may act as the copy's owner.
//   - of another login, and no restore at work: never touched, and not in the
//     way: the restore takes another number;
//   - made and not yet marked (a restore makes its copy closed to connections and
//     marks it next), of the restoring login's side, while no run of the library
//     works (library_work.h: the hold on the library's work ends with its session):
//     left behind by a run killed in between, taken away as above;
//   - anything else of the restoring login's side (no mark, a mark of
//     another database, an earlier version's copy, a database of that name made by
//     hand): kept, and named; the maintenance windows offer to drop it
//     (dropWorkingCopy), never the library itself.
// A restore finds every working name of its library on the server at once
// (workingCopies), whatever its number, so an interrupted restore's copies are
// taken away by the next under whatever number they bore.
//
// The mark is text of our own (letters, digits, blanks and ".-_"): a comment takes
// no bound value.

#include "common/db/connection/connection_string.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace folium::db { class Database; }

namespace folium::backup {

// The highest number of a working name.
inline constexpr int kWorkingNumbers = 999;

// The `number`th working name of the library `library` (the server's name of it):
// `replaced` the replaced library's, else the restored copy's; the first has no
// number ("<library>_restoring", "<library>_restoring_2", …), cut to 63 bytes with
// the whole name's mark.
QString workingName(const QString& library, bool replaced, int number = 1);
// The same as older versions cut it: without the mark.
QString olderWorkingName(const QString& library, bool replaced, int number = 1);
// The number of the working name `name` of `library`, today's or an older
// version's (and in *replaced its kind, in *older whether it is an older
// version's); 0 when it is none of them (the library's own name among them).
int workingNumber(const QString& library, const QString& name, bool* replaced = nullptr, bool* older = nullptr);

// The names as the server keeps them (a longer name is cut) and the first working
// names. Throws DbError.
struct WorkingNames {
    QString library;
    QString restoring;
    QString replaced;
};
WorkingNames workingNames(db::Database& master, const QString& library);

// What stands under a working name.
struct WorkingCopy {
    enum class State { None, LeftBehind, AnotherRestore, Kept, OtherLogin };
    State state = State::None;
    QString name;
    QVariant oid;        // the database's identity on the server
    QString runner;      // AnotherRestore: whose session it is, in words (runnerWords)
    QString owner;       // the database's owner
    bool ours = true;    // of this login's side (inspectWorkingCopy)
    bool replaced = false;
    bool older = false;  // under the name an older version cut (olderWorkingName)
    int number = 0;      // of its name (workingCopies)
};

// What stands under the working name `name` of `library` (`replaced`: the replaced
// library's name, else the restored copy's) on the server of `master` (a connection
// to another database of it). Of this login's side is a database of the login, of
// the library's owner, or of a role whose rights the login has otherwise than as a
// superuser: anyone else's is another login's (OtherLogin, unless a restore of it
// works). A copy of this login's side without a mark is asked again for a moment (a
// restore that has just made it marks it next), and so is one whose run still works
// (a run that has just ended stays on the server's list a moment, and a working one
// may finish meanwhile). Throws DbError.
WorkingCopy inspectWorkingCopy(db::Database& master, const QString& library, const QString& name, bool replaced);

// Every database under a working name of `library` (the server's name of it), each
// inspected, the restored copies' first, in the order of their numbers. Throws DbError.
QList<WorkingCopy> workingCopies(db::Database& master, const QString& library);

// Makes the restored copy of `library` (the server's name of it) under its first
// working name free, `rest` what follows the name in the create statement: a name
// another login's database holds, found or made meanwhile, is passed over. *name:
// the name made, or on failure the one tried last. Throws DbError as the server
// refused (42P04 or 23505: another restore made it first), or workingNamesTaken.
void createRestoredCopy(db::Database& master, const QString& library, const QString& rest, QString* name);

// In the transaction that puts the restored library in place: renames the library
// `library` to its first replaced library's working name that no database holds
// (one made meanwhile passed over too) and returns that name. Throws DbError as the
// server refused, or workingNamesTaken.
QString renameReplacedLibrary(db::Database& master, const QString& library);

// What a restore of `library` says when all its working names of a kind are other
// logins' databases, `first` the first of them: in Chinese, with its owner and what
// to do (its owner or a superuser drops them).
QString workingNamesTaken(const QString& library, const WorkingCopy& first);

// Marks the database `name`, of identity `oid`, as a working copy of this run.
// Throws DbError.
void markWorkingCopy(db::Database& master, const QString& name, bool replaced, const QVariant& oid);

// The identity of the database named `name` on the server; invalid when there is none.
QVariant databaseOid(db::Database& master, const QString& name);

// Drops the database `name` only while it is still the database `oid`; false when
// it is not (anything else of that name stays). Throws DbError.
bool dropDatabaseIfStill(db::Database& master, const QString& name, const QVariant& oid);

// The session of the run that marked the database `name`, in words, while it
// works on (for anotherRestoreRuns); empty when there is none. Throws DbError.
QString restoreRunner(db::Database& master, const QString& name);

// "另一个程序正在恢复数据库[X]，请等它结束后再恢复。", with whose session it is
// where that is known: "另一个程序（登录账号[u]在服务器上的会话，进程号123）正在…".
QString anotherRestoreRuns(const QString& library, const QString& runner = {});

// For the maintenance windows, on the library of `cs`:
// the first database under one of its working names that a restore keeps; none
// when there is none (or on SQLite). *error when the server could not be asked.
std::optional<WorkingCopy> keptWorkingCopy(const db::ConnectionString& cs, QString* error);
// The question before it is dropped.
QString dropWorkingCopyQuestion(const WorkingCopy& copy);
// Drops `copy` (found by keptWorkingCopy) while it is still the database found
// under a working name of the library and no restore works with it; false and
// *error otherwise. What the operator reads after it was dropped:
// dropWorkingCopyDone().
bool dropWorkingCopy(const db::ConnectionString& cs, const WorkingCopy& copy, QString* error);
QString dropWorkingCopyDone(const WorkingCopy& copy);

}  // namespace folium::backup
