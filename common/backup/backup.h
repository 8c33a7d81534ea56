#pragma once
// Backing the system's database up to a file and restoring it from one; used
// by the server utility and by system administration. No windows: the caller
// shows the outcome.
//
//   QString error;
//   if (!backup::backupDatabase(cs, "/var/backups/folium.bak", &error)) show(error);
//   if (!backup::restoreDatabase(cs, "/var/backups/folium.bak", &error)) show(error);
//
// The backup file is written only at its name (backup_file.h): a name it may not
// be written at (a symbolic link, another user's file, anything but a plain file
// of the operator's) is refused before the copy is taken.
//
// SQLite: the copy is taken in one read transaction while other programs keep
// working; a restore is refused while another program has the library open (its
// own program's connections do not count, library_use.h) and replaces the file's
// whole content in one write transaction (it waits briefly for the transactions
// of its own program's other connections, then gives up). The library's path is
// walked once, as a backup file's is (a link another user planted on it refused),
// and all the restore does after goes through the folder the walk opened, whatever
// is renamed or linked in its place meanwhile; what stands at the name must be a
// plain file of the operator's own or the library its folder's group shares (the
// folder and the file the group's, neither writable by anyone outside it, the
// file's owner a member of the group); another user's file there is refused in the
// backup file's words, and the file written is the one found there (its device
// and inode compared first).
// PostgreSQL: pg_dump in its custom format, a consistent snapshot while other
// workstations work, written once, straight into the backup file under its
// temporary name, which takes the file's name when it is whole (BackupWriter,
// backup_file.h): the folder needs room for one copy. A restore loads the file into a new database on the server
// (pg_restore loads it over a connection of its own, in one transaction that stops
// at the first error: no text of the backup is read by a client as a command) and then, in one step, puts it in place of the
// old database, which is dropped. One run at a time makes or replaces a library on
// a server (db::LibraryWork, library_work.h): a second restore waits a few seconds,
// then is told another runs. The new database is made as
// "<name>_restoring" and the old one goes by "<name>_replaced" for that step (the
// name cut, at a character's start, so that each fits the server's 63 bytes; where
// another login's database holds such a name, the next number, "<name>_restoring_2"):
// no database other than the two it made or renamed is ever dropped. What an
// interrupted restore of its own left under a working name the next restore takes
// away; anything else of its login's side there it keeps, and says so; another
// login's it passes over; another restore of the library at the same time is
// refused (working_copies.h). The library's name is held to the rule the server
// utility's creation holds to (db::libraryDatabaseNameRefusal): a name it refuses
// is refused before anything is made, in the same words. Like any
// restore of a whole database this needs the database to itself:
// while other programs are connected to it (the caller's own connections too) the
// restore fails, says how many programs and which (workstation, program, login),
// and nothing has changed.
// A backup restores on any server, under any name the rule allows, with nothing
// made there first: the backup's owners and grants are left out, the restored
// library belongs to the owner of the database it replaces (else to the login that
// restores), and its terminals' role is granted anew (search_role.h:
// grantRestoredLibrary) — the replaced library's, or one of its own (made where the
// server has none, and given at once to a library that shared another's), never
// another library's; a restore whose library would not end whole, its role
// reading all the search reads, fails and leaves the library as it was.
// Restoring needs a login that may create databases and owns the database (or is
// a member of its owner), and that may create roles where the library's terminals'
// role is to be made: what it may not do is found before anything changes and told
// in Chinese with the login to use (restore_rights.h). A refusal of the server or
// of the tools is said in Chinese with what to do.
//
// Why a backup or restore failed is decided once, where it failed, and never read
// from the words of a message: by the step (connecting, loading, writing the file),
// a tool's exit status (the loading's login seen to reach the working copy before
// pg_restore starts, the run's own session asked after it failed whether the line
// still holds), the connection's own finding
// (DbError::connectionLoss) and the server's SQLSTATE of our own statements, a
// SQLite result code. It comes back as a FailureCause beside the reason in Chinese,
// and every window words the two alike, operationFailure(). A refusal added to
// backup.cpp is told through refuse(error, cause, FailureCause::…, reason) there;
// the restore on PostgreSQL goes in its steps (prepare, load, finish the copy, swap
// it in), every failure of them through its one failure path, with its cause. A
// line lost before the swap says that nothing changed.
//
// Either way every connection, pg_dump's and the restore's tools' too, finds a
// silent line within a minute and says so in Chinese, the backup file left as it
// was and the database untouched. Run on a thread of its own (the windows' way), a
// backup or restore stops when that thread's interruption is requested
// (QThread::requestInterruption): a running pg_dump or pg_restore is ended at
// once, every other step is let finish; a backup then writes no file, a restore
// leaves the database as it was, and the error says so (stoppedRun(), pg_tools.h).
// A stop that comes once the backup file is in place, or a restore past its last
// step, comes too late: the work is whole, and the window says so
// (backupStoppedTooLate, restoreStoppedTooLate). The tools end with the program
// that started them (pg_tools.h): a program killed leaves none at work.
//
// Either way a restore first checks that the file is a backup of ours, whole,
// of this kind of database and not of a newer layout; an older one is brought up
// to date (upgrade_hook.h) before it takes the database's place. Anything wrong
// leaves the database untouched.

#include "common/db/connection/connection_string.h"

#include <QString>

namespace folium::db { class Database; }

namespace folium::backup {

// What a failed backup or restore was about, decided where it failed.
enum class FailureCause {
    Database,     // anything else: what the database or the server refused or could not do
    File,         // the file named or the disk it is written to or read from (a folder that
                  // is not there or may not be written, a full disk, a file that is no backup of ours)
    WorkingCopy,  // a database on the server under a working name of the restore that it keeps
                  // (working_copies.h: the window may offer to drop it)
    InUse,        // other programs hold the library (connected to it, the embedded file open,
                  // their transactions or whole-catalogue operation): the one cause that
                  // closing them mends
    Connection,   // no connection to the server could be made (unreachable, or refused: the
                  // login's connection limit, the server's access rules), or the line was lost
    Rights,       // the login may not do it (make the database, load the backup as its owner)
};

bool backupDatabase(const db::ConnectionString& cs, const QString& file, QString* error,
                    FailureCause* cause = nullptr);
// A restore on PostgreSQL first takes away what killed creations and restores of
// the library left on the server (leftovers.h), and says what in *removed, in
// Chinese (empty when nothing), whether it then goes through or fails.
bool restoreDatabase(const db::ConnectionString& cs, const QString& file, QString* error,
                     FailureCause* cause = nullptr, QString* removed = nullptr);

// What the operator reads when a backup or restore of a window (数据备份, 数据恢复,
// the server utility's) failed with `error` for `cause`: "数据库操作错误：" and the
// reason; where other programs hold the library (InUse), and only there, then the
// advice to close them, on a line of its own after a reason that ends in a
// program's own line rather than in our full stop.
QString operationFailure(const QString& error, FailureCause cause = FailureCause::Database);

// What the operator reads of a backup or a restore he stopped.
QString backupStopped();
QString restoreStopped();
// ... and of a stop that came once the work was whole: the backup file `file` in
// place, the restored library in the library's place.
QString backupStoppedTooLate(const QString& file);
QString restoreStoppedTooLate();

}  // namespace folium::backup
