#pragma once
// Connection settings of this machine.
//
// One file per machine holds what the settings tool stores and the launcher and
// the search program read: the database server, its login and password, the
// complete connection string, the settings tool's folder, the web-catalogue
// address and the backup reminder. The file lives in the system configuration
// folder; FOLIUM_SETTINGS names another file (tests, users without root rights).
// It holds the database password, so it is written readable by its owner only,
// and it is replaced as a whole, never left half-written.

#include "text/blanks.h"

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

inline constexpr char kEnvironmentVariable[] = "FOLIUM_SETTINGS";
inline constexpr char kDefaultPath[] = "/etc/folium/connect.conf";

// The settings file of this machine: $FOLIUM_SETTINGS when set and not empty,
// otherwise kDefaultPath.
QString filePath();

using text::trimBlanks;  // text/blanks.h

enum class FileState {
    Present,     // the file was read
    Missing,     // no settings stored on this machine yet
    Unreadable,  // the file is there but cannot be read (errorText() says why)
};

// The settings as read from the file at one moment.
class Settings {
public:
    static Settings read(const QString& path = filePath());

    FileState state() const { return state_; }
    bool exists() const { return state_ == FileState::Present; }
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
// file is readable and writable by its owner only.
WriteResult writeValues(const QList<QPair<QString, QString>>& values, const QString& path = filePath());
WriteResult writeValue(const QString& name, const QString& data, const QString& path = filePath());

}  // namespace folium::settings
