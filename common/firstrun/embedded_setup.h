#pragma once
// Setting up the embedded default on a machine that has no settings yet: a
// database file of our own, its first operator, and the settings that point the
// launcher at it. The start program (start_main.cpp) asks for the values; this
// part does the work and is tested without windows.

#include "common/firstrun/first_operator.h"

#include <QString>

namespace folium::firstrun {

// Where the embedded database lives: /var/lib/folium/folium.db for root, otherwise
// the user's data folder (~/.local/share/folium/folium.db).
QString defaultDatabasePath();

// What the first run found at `path`.
enum class DatabaseFile {
    Missing,   // no file: create one
    Ours,      // a database of ours: use it as it is
    Unusable,  // something else, or a newer database: leave it alone
};
DatabaseFile inspectDatabase(const QString& path, QString* why = nullptr);

// Creates the database file (tables, seed rows, library name) and its first
// operator, who may start every program. Nothing is left behind on failure.
bool createEmbeddedDatabase(const QString& path, const QString& libraryName,
                            const FirstOperator& firstOperator, QString* error);

// Stores the connection settings that name the database file.
bool writeEmbeddedSettings(const QString& path, QString* error);

// Checks the library name, then the operator; returns the message to show, or an empty text.
QString validate(const QString& libraryName, const FirstOperator& op, const QString& repeatedPassword);

}  // namespace folium::firstrun
