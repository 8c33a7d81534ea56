#pragma once
// Connection settings of this machine.
//
// One file per machine holds what the settings tool stores and the launcher and
// the search program read: the database server, its login and password, the
// complete connection string, the settings tool's folder, the web-catalogue
// address and the backup reminder. Every program finds it by the one rule of
// filePath(): the system-wide file in the system configuration folder, or the
// user's own when he has no system-wide one and cannot make it. It holds the
// database password: the system-wide file is readable by the owner and the group
// of its folder (the library's staff), a user's own file by him only. A file is
// replaced as a whole, never left half-written, and only at its name: a symbolic
// link there (never followed), another user's file or anything but a plain file
// is refused (platform::OutputFile).

#include "common/text/blanks.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace folium::settings {

// Value names.
inline constexpr char kServer[] = "server";  // database server
inline constexpr char kUser[] = "user";      // database login
inline constexpr char kPass[] = "pass";      // password of that login, as typed
inline constexpr char kConStr[] = "ConStr";  // complete connection string
inline constexpr char kPath[] = "path";      // the settings tool's program folder
inline constexpr char kFolium[] = "folium";  // web-catalogue address
inline constexpr char kPrompt[] = "prompt";  // backup reminder: "1" on, "0" off
inline constexpr char kSslMode[] = "sslmode";    // optional: PostgreSQL's sslmode for the connection
inline constexpr char kLockWait[] = "lockwait";  // optional: seconds a statement waits for a lock
inline constexpr char kSearchUser[] = "searchuser";  // the public search's read-only login (optional)
inline constexpr char kSearchPass[] = "searchpass";  // its password, as typed

inline constexpr char kEnvironmentVariable[] = "FOLIUM_SETTINGS";
inline constexpr char kDefaultPath[] = "/etc/folium/connect.conf";  // the system-wide file
inline constexpr char kUserFile[] = "folium/connect.conf";          // under the user's configuration folder

// The settings file the programs use:
//   1. $FOLIUM_SETTINGS when set and not empty;
//   2. for root, kDefaultPath;
//   3. the user's own file ($XDG_CONFIG_HOME or ~/.config, then kUserFile) when it exists;
//   4. kDefaultPath when it exists or its folder can be written, or when its
//      folder is there but closed to this user (reading then says which group
//      may read it, rather than his starting a library of his own);
//   5. otherwise the user's own file (where a user without root rights saves).
QString filePath();
// The same rule with its facts given (tests): `environment` is $FOLIUM_SETTINGS.
QString choosePath(const QString& environment, bool root, const QString& systemPath, const QString& userPath);
QString userFilePath();

// Who may read a settings file: its owner, or its owner and the group of its folder.
enum class Sharing { Owner, FolderGroup };
// FolderGroup for the system-wide file, Owner for every other.
Sharing sharingFor(const QString& path);

// The group of the library's staff, whose members read the machine's settings:
// the group of the system-wide file's folder, which scripts/setup.sh or the
// settings tool's first save, whichever comes first, makes with that folder.
inline constexpr char kStaffGroup[] = "folium";

// The system-wide file and the staff group the rules above go by: kDefaultPath
// and kStaffGroup, or what a test put in their place (MachineFileScope of
// common/settings/testing/test_machine.h).
QString machineFilePath();
QString staffGroupName();
void setMachineFileForTests(const QString& path, const QString& group);

using text::trimBlanks;  // text/blanks.h

// The largest settings file read: far more than the programs write (a dozen values
// of at most a box's 32767 characters); a larger file is no settings of theirs and is
// refused unread.
inline constexpr qint64 kLargestFile = 4 * 1024 * 1024;

enum class FileState {
    Present,     // the file was read
    Missing,     // no settings stored on this machine yet
    Unreadable,  // the file is there but cannot be read (errorText() says why: for a
                 // permission, the file and the group whose members may read it, or
                 // its owner and what to change; no plain file; a file larger than
                 // kLargestFile)
};

// The settings as read from the file at one moment.
class Settings {
public:
    static Settings read(const QString& path = filePath());

    FileState state() const { return state_; }
    bool exists() const { return state_ == FileState::Present; }
    // Whether the file names the database server to connect to. A file without
    // one (an older server utility stored only the complete connection string) is
    // met as no settings: the programs offer the settings tool.
    bool namesServer() const { return exists() && !value(QString::fromLatin1(kServer)).isEmpty(); }
    QString errorText() const { return error_; }

    // Whether the value is stored at all (an empty text counts as stored).
    bool contains(const QString& name) const { return find(name) >= 0; }
    // The value exactly as stored, or nothing when it is not stored.
    std::optional<QString> stored(const QString& name) const;
    // The readers' rule: the stored text without blanks at either end; a value
    // that is not stored reads as the empty text. Names match regardless of case.
    QString value(const QString& name) const;

    // All values in file order.
    const QList<QPair<QString, QString>>& entries() const { return entries_; }

private:
    qsizetype find(const QString& name) const;

    FileState state_ = FileState::Missing;
    QString error_;
    QList<QPair<QString, QString>> entries_;
};

struct WriteResult {
    bool ok = true;
    QString errorText;  // why nothing was stored
    explicit operator bool() const { return ok; }
};

// Stores the values (name, text exactly as given) in one step: values already in
// the file keep their place, new ones are added at the end, other values stay.
// Either all are stored or none. The file and a missing folder are created; the
// file is readable and writable by its owner, and with Sharing::FolderGroup also
// readable by the group of its folder (mode 0640, that group).
WriteResult writeValues(const QList<QPair<QString, QString>>& values, const QString& path = filePath());
WriteResult writeValues(const QList<QPair<QString, QString>>& values, const QString& path, Sharing sharing);
WriteResult writeValue(const QString& name, const QString& data, const QString& path = filePath());

}  // namespace folium::settings
