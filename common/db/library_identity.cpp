#include "common/db/library_identity.h"

#include <QHash>
#include <QMutex>

#include <optional>

namespace folium::db {

namespace {

// A library the program holds its connections to: its identity (none after the
// program's own restore, until the next opening reads it) and how many of the
// program's connections hold to it.
struct Held {
    std::optional<LibraryIdentity> identity;
    int holders = 0;
};

struct ProgramsLibraries {
    QMutex mutex;
    QHash<QString, Held> byName;
};

ProgramsLibraries& programsLibraries() {
    static ProgramsLibraries libraries;
    return libraries;
}

// The server as the connection spells it and the library's name there (SQLite:
// the file's name).
QString nameOf(const ConnectionString& cs) {
    return cs.host.toLower() + QLatin1Char('\n') + QString::number(cs.port) + QLatin1Char('\n') + cs.database;
}

// Whether `identity` is the library `held` stands for (which it becomes where
// there is none).
bool matches(Held& held, const LibraryIdentity& identity) {
    if (!held.identity) {
        held.identity = identity;
        return true;
    }
    if (!sameLibrary(*held.identity, identity)) return false;
    // Told its server or its mark now where it was not before: kept, for the next
    // comparison.
    if (held.identity->server.isEmpty()) held.identity->server = identity.server;
    if (held.identity->mark.isEmpty()) held.identity->mark = identity.mark;
    return true;
}

}  // namespace

bool sameLibrary(const LibraryIdentity& held, const LibraryIdentity& found) {
    if (held.database != found.database) return false;
    if (!held.mark.isEmpty() && held.mark != found.mark) return false;
    return held.server.isEmpty() || found.server.isEmpty() || held.server == found.server;
}

namespace {

// The library's own mark: the comment on its information table.
QString markSubquery() {
    return QStringLiteral(
        "(select c.description from pg_catalog.pg_description c "
        "  where c.objoid operator(pg_catalog.=) pg_catalog.to_regclass('public.folium_info')"
        "    and c.classoid operator(pg_catalog.=) cast('pg_catalog.pg_class' as pg_catalog.regclass)"
        "    and c.objsubid operator(pg_catalog.=) 0)");
}

// The session's own setting that holds the mark its opening read (empty where
// the library had none).
constexpr char kMarkSetting[] = "folium.library_mark";

// One value: 1 while the database holds the mark the session's opening read (or
// the session read none); otherwise it raises the guard's error
// (isMarkGuardFailure). The count of buckets of width_bucket, 0 only then, is
// what raises it: no statement of the programs calls that routine, so its error
// is the guard's alone. Everything named by its schema, the catalogue alone read.
QString markGuard() {
    return QStringLiteral(
               "(select pg_catalog.width_bucket(cast(0 as pg_catalog.float8), 0, 1, case when h.m operator(pg_catalog.=) '' "
               "or h.m operator(pg_catalog.=) ") +
           markSubquery() +
           QStringLiteral(" then 1 else 0 end) from (select coalesce(pg_catalog.current_setting('") +
           QLatin1String(kMarkSetting) + QStringLiteral("', true), '')) as h(m))");
}

}  // namespace

QString libraryIdentityQuery() {
    return QStringLiteral(
               "select case when pg_catalog.has_function_privilege('pg_catalog.pg_control_system()', 'execute') "
               "then 1 else 0 end, cast(d.oid as pg_catalog.text), ") +
           markSubquery() + QStringLiteral(", pg_catalog.set_config('") + QLatin1String(kMarkSetting) +
           QStringLiteral("', coalesce(") + markSubquery() + QStringLiteral(", ''), false)") +
           QStringLiteral(
               " from pg_catalog.pg_database d where d.datname operator(pg_catalog.=) pg_catalog.current_database()");
}

QString markGuardedRead(const QString& read) {
    // On lines of its own: a note at the read's end ends with its line.
    return QStringLiteral("select * from (\n") + read + QStringLiteral("\n) as folium_read where ") + markGuard() +
           QStringLiteral(" operator(pg_catalog.=) 1");
}

QString markGuardedCommit() { return QStringLiteral("select ") + markGuard() + QStringLiteral("; commit"); }

bool isMarkGuardFailure(const QString& code) { return code == QLatin1String("2201G"); }

LibraryIdentity libraryIdentityOf(const QVariantList& row) {
    return {{}, row.value(1).toString(), row.value(2).toString()};
}

bool mayReadServerIdentifier(const QVariantList& row) { return row.value(0).toInt() == 1; }

QString serverIdentifierQuery() {
    return QStringLiteral("select cast(system_identifier as text) from pg_catalog.pg_control_system()");
}

bool holdToProgramsLibrary(const ConnectionString& cs, const LibraryIdentity& identity) {
    ProgramsLibraries& libraries = programsLibraries();
    const QMutexLocker lock(&libraries.mutex);
    Held& held = libraries.byName[nameOf(cs)];
    if (!matches(held, identity)) return false;
    ++held.holders;
    return true;
}

bool isProgramsLibrary(const ConnectionString& cs, const LibraryIdentity& identity) {
    ProgramsLibraries& libraries = programsLibraries();
    const QMutexLocker lock(&libraries.mutex);
    return matches(libraries.byName[nameOf(cs)], identity);
}

void letGoOfProgramsLibrary(const ConnectionString& cs) {
    ProgramsLibraries& libraries = programsLibraries();
    const QMutexLocker lock(&libraries.mutex);
    const auto found = libraries.byName.find(nameOf(cs));
    if (found != libraries.byName.end() && --found->holders <= 0) libraries.byName.erase(found);
}

void forgetProgramsLibrary(const ConnectionString& cs) {
    ProgramsLibraries& libraries = programsLibraries();
    const QMutexLocker lock(&libraries.mutex);
    const auto found = libraries.byName.find(nameOf(cs));
    if (found != libraries.byName.end()) found->identity.reset();
}

}  // namespace folium::db
