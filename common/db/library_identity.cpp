#include "common/db/library_identity.h"

#include <QHash>
#include <QMutex>

namespace folium::db {

namespace {

struct ProgramsLibraries {
    QMutex mutex;
    QHash<QString, LibraryIdentity> byName;
};

ProgramsLibraries& programsLibraries() {
    static ProgramsLibraries libraries;
    return libraries;
}

// The server as the connection spells it and the library's name there.
QString nameOf(const ConnectionString& cs) {
    return cs.host.toLower() + QLatin1Char('\n') + QString::number(cs.port) + QLatin1Char('\n') + cs.database;
}

}  // namespace

bool sameLibrary(const LibraryIdentity& a, const LibraryIdentity& b) {
    if (a.database != b.database) return false;
    return a.server.isEmpty() || b.server.isEmpty() || a.server == b.server;
}

QString libraryIdentityQuery() {
    return QStringLiteral(
        "select case when pg_catalog.has_function_privilege('pg_catalog.pg_control_system()', 'execute') "
        "then 1 else 0 end, cast(d.oid as text) from pg_catalog.pg_database d "
        "where d.datname operator(pg_catalog.=) pg_catalog.current_database()");
}

QString serverIdentifierQuery() {
    return QStringLiteral("select cast(system_identifier as text) from pg_catalog.pg_control_system()");
}

bool isProgramsLibrary(const ConnectionString& cs, const LibraryIdentity& identity) {
    if (cs.isSqlite()) return true;
    ProgramsLibraries& libraries = programsLibraries();
    const QMutexLocker lock(&libraries.mutex);
    const QString name = nameOf(cs);
    const auto found = libraries.byName.find(name);
    if (found == libraries.byName.end()) {
        libraries.byName.insert(name, identity);
        return true;
    }
    if (!sameLibrary(*found, identity)) return false;
    // Told its server now where it was not before: kept, for the next comparison.
    if (found->server.isEmpty()) found->server = identity.server;
    return true;
}

void forgetProgramsLibrary(const ConnectionString& cs) {
    if (cs.isSqlite()) return;
    ProgramsLibraries& libraries = programsLibraries();
    const QMutexLocker lock(&libraries.mutex);
    libraries.byName.remove(nameOf(cs));
}

}  // namespace folium::db
