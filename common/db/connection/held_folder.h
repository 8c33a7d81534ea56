#pragma once
// A SQLite file named through a folder held open: "/proc/self/fd/<folder>/<name>",
// which the system takes to the very folder the descriptor was opened on, whatever
// has been renamed or put in place of that folder's path since. SQLite keeps such
// a name as given (it would otherwise take the link apart into the path it reads
// now) and never follows a link at the name there: the database file, its journal,
// write-ahead log and shared memory, all in that folder, whatever is done to its
// path meanwhile.
//
//   const HeldDescriptor folder(platform::openWithoutPlantedLinks(dir, true, &planted));
//   auto db = Database::open(ConnectionString::sqlite(db::throughFolder(folder.fd(), name)));
//   if (db::openedThroughFolder(path) != expected) ... another file stood at the name

#include "common/db/connection/file_identity.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace folium::db {

// The name `name` in the folder `folder` (a descriptor) is open on; the folder
// itself when `name` is empty.
QString throughFolder(int folder, const QString& name = {});

// Makes SQLite keep names through a held folder as they are; once, before the
// first connection of the program opens (the database's own opening calls it).
void keepNamesThroughFolders();

// The identity of the file SQLite last opened on this thread at `path` (a name
// through a held folder), forgotten once told; none when it opened none there
// since (SQLite took up a descriptor it already had on the file instead).
std::optional<FileIdentity> openedThroughFolder(const QString& path);

// The files SQLite opens on this thread while the object lives (the driver's
// opening of a connection), by the names it opens them by: which file an opening
// took, whatever stood at the name before or after. Once keepNamesThroughFolders()
// has run.
class OpenedFiles {
public:
    OpenedFiles();
    ~OpenedFiles();
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // The file opened as `name` (a connection's file as SQLite names it,
    // sqlite3_db_filename); none where SQLite opened none by that name meanwhile
    // (it took up a descriptor it already had on the file instead).
    std::optional<FileIdentity> identityOf(const char* name) const;
    void note(const char* name, const FileIdentity& file);

private:
    QHash<QByteArray, FileIdentity> m_opened;
    OpenedFiles* m_outer;
};

}  // namespace folium::db
