#pragma once
// A library an older version left, for the tests of what an upgrade keeps and how
// the programs work with it after: the tables of version 1 exactly as its programs
// made them (common/db/tests/fixtures), brought up to an older version by this
// program's own steps; rows are then written as that version could
// (writeAsOlderVersion(), test_database.h) before upgradeSchema() brings it up to date.
//
//   createVersion1(db);
//   upgradeToVersion(db, 26);
//   writeAsOlderVersion(db, "insert into lt (tmh, dzzh) values (?, ?)", {"B8", "R9"});
//   upgradeSchema(db);

namespace folium::db {
class Database;
}

namespace folium::db::testing {

// The tables of version 1 and their version rows. Throws DbError.
void createVersion1(Database& db);

// The upgrade steps up to `version` only.
void upgradeToVersion(Database& db, int version);

}  // namespace folium::db::testing
