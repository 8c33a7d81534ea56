#pragma once
// Setting up the embedded default on a machine that has no settings yet: a
// database file of our own, its first operator, and the settings that point the
// launcher at it. The start program (start_main.cpp) asks for the values; this
// part does the work and is tested without windows.

#include "common/firstrun/first_operator.h"

#include <QString>

#include <optional>
#include <sys/types.h>

namespace folium::firstrun {

// Where the embedded database lives: /var/lib/folium/folium.db for root (the
// machine's database), otherwise the user's data folder
// (~/.local/share/folium/folium.db).
QString defaultDatabasePath();

// The group of the library's staff on this machine, `folium`, when it exists.
// The machine's settings are readable by it and its database is theirs to use.
inline constexpr char kStaffGroup[] = "folium";
std::optional<gid_t> staffGroup();

inline constexpr char kMachineDatabasePath[] = "/var/lib/folium/folium.db";

// The group that shares the database at `path`: the staff group for root's
// machine database, none for a user's own.
std::optional<gid_t> sharingGroupFor(const QString& path);

// Lets `group` use the database file at `path` as its owner does: the folder
// becomes the group's, writable by it and handing its group on to the files
// made in it (mode 2770: SQLite makes its journal files there), the file and
// the journal files present become the group's, readable and writable (0660).
bool shareWithGroup(const QString& path, gid_t group, QString* error);

// What the first run found at `path`.
enum class DatabaseFile {
    Missing,   // no file: create one
    Ours,      // a database of ours: use it as it is
    Unusable,  // something else, or a newer database: leave it alone
};
DatabaseFile inspectDatabase(const QString& path, QString* why = nullptr);

// Creates the database file (tables, seed rows, library name) and its first
// operator, who may start every program. Nothing is left behind on failure.
// Without a group only its owner may use the file (a user's own library); with
// one the group may use it too (the machine's library: shareWithGroup).
bool createEmbeddedDatabase(const QString& path, const QString& libraryName,
                            const FirstOperator& firstOperator, QString* error,
                            std::optional<gid_t> group = std::nullopt);

// Stores the connection settings that name the database file.
bool writeEmbeddedSettings(const QString& path, QString* error);

// Checks the library name, then the operator; returns the message to show, or an empty text.
QString validate(const QString& libraryName, const FirstOperator& op, const QString& repeatedPassword);

}  // namespace folium::firstrun
