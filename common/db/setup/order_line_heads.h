#pragma once
// The order lines' heads as older data wrote them.
//
// yelk.ddph holds the id of the line's head (tsdd.id) as decimal text, a reference
// kept by triggers (schema/table.h ForeignKey::idAsText, ddl.h). Older data also
// wrote a head's number with leading zeros ("07" for head 7): such a line is written
// as its head's id when that head exists (writeLineHeadsAsIds(), an upgrade step), so
// that the lists, the reference and an order's deletion all find a line's head by its
// exact text; one whose head is not there stays as it is.

#include "common/db/database.h"

namespace folium::db {

// The lines naming their head with leading zeros written as the head's id, where
// that head exists; returns how many.
int writeLineHeadsAsIds(Database& db);

}  // namespace folium::db
