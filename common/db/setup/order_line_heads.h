#pragma once
// The order lines' reference to their order head, kept by triggers.
//
// yelk.ddph holds the id of the line's head (tsdd.id) as decimal text, which a
// foreign key cannot name on PostgreSQL. Triggers keep it as a reference would:
// a line whose ddph names no head is refused (inserted, or ddph changed; Null names
// nothing), and so are a head's deletion and a change of its id while a line names
// it. A line names head 12 by the text "12" exactly, as the programs look lines up.
// The refusal is the one a foreign key gives (isReferenceRefusal(), row_as_read.h):
// PostgreSQL's SQLSTATE 23503, SQLite's "FOREIGN KEY constraint failed". On
// PostgreSQL they are constraint triggers, the line's taking a share of its head's
// lock as a foreign key does.
//
// A line an older version left naming no head stays until its ddph is changed.
// Older data also wrote a head's number with leading zeros ("07" for head 7): such a
// line is written as its head's id when that head exists (writeLineHeadsAsIds(), an
// upgrade step), so that the lists, the reference and an order's deletion all find a
// line's head by its exact text; one whose head is not there stays as it is.

#include "common/db/database.h"

namespace folium::db {

// The name the reference goes by in the refusal (as a foreign key's constraint).
inline constexpr const char* kOrderLineHeadReference = "fk_yelk_1";

// The triggers (and on PostgreSQL their functions), made anew.
void createOrderLineHeadReference(Database& db);
// The triggers are there.
bool hasOrderLineHeadReference(Database& db);
// The lines naming their head with leading zeros written as the head's id, where
// that head exists; returns how many.
int writeLineHeadsAsIds(Database& db);

}  // namespace folium::db
