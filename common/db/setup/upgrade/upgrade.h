#pragma once
// Bringing a database of an older schema version up to this program's version.
//
// The steps are numbered: step N takes a database from version N-1 to N. Each runs
// in one transaction that also records N as the schema_version of folium_info, so
// a step is done whole or not at all, and a failed start leaves the database at the
// last version it reached. Two programs starting at once do each step once: the
// second waits (up to 15 minutes while upgrading), sees the new version and skips it.
//
// The programs call checkAndUpgradeSchema() where they check a database on opening
// (the launcher, the working programs, the embedded database's first-run check).
//
// Adding a step (upgrade_steps.cpp): write one function that changes a database of
// the previous version, add a row to the table there, raise kSchemaVersion
// (setup.h) to its number, and make the new-database path (the table descriptions,
// createSchema) produce the same schema.
//
// A new reference between tables needs no step: declared in its table's description
// (schema/table.h ForeignKey, with where the operator puts right a row naming
// nothing), it is added by addDeclaredReferences() to every library that lacks it.

#include "common/db/schema/table.h"
#include "common/db/setup/setup.h"

#include <QList>

namespace folium::db {

struct UpgradeStep {
    int version;          // the version the step leads to
    const char* what;     // a few words for the message when it fails
    void (*run)(Database&);
    // SQLite: the step runs with the connection's references off (a table made anew
    // takes over rows that name nothing). SQLite turns them off only outside a
    // transaction: off before the step's transaction, on again after it, whatever
    // happens; the step fails when they cannot be turned off.
    bool referencesOff = false;
};

// The steps of this program, in order: versions 2, 3, ... kSchemaVersion.
QList<UpgradeStep> upgradeSteps();

// Runs the steps after the stored version, up to the last of `steps`; a library then
// at this program's version gets the references it lacks (addDeclaredReferences()).
// Throws DbError "数据库升级到第 N 版失败：<reason>" when a step fails (that step
// undone, the ones before it kept).
void upgradeSchema(Database& db, const QList<UpgradeStep>& steps = upgradeSteps());

// The references `tables` declare that a library of this version lacks, added one by
// one in a transaction of their own under the upgrade's lock (SQLite's references off
// meanwhile), the rows already naming nothing kept and listed in the operation log
// (upgrade_references.h addLackingReferences()). Where none lacks it only reads the
// catalogue. Throws DbError "数据库升级失败（数据表之间的引用）：<reason>" (nothing
// of it kept).
void addDeclaredReferences(Database& db, const QList<TableDef>& tables = allTables());

// checkSchema(); an older database of ours is upgraded first and then reads Ok, and
// one of this version gets the references it lacks.
// A library of this version that shares its terminals' role with another database
// is given its own (takeOwnTerminalsRole, search_role.h) where the login may.
// Throws DbError when an upgrade step fails.
SchemaState checkAndUpgradeSchema(Database& db);

}  // namespace folium::db
