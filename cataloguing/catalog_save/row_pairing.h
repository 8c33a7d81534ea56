#pragma once
// Which stored row each row of a record as read became, and back: the first
// step of a record read anew (record_read_anew.h).
//
//   RowPairing p = PairRows(asRead, stored, reordered);
//   p.storedOf[i]   the stored row that row i as read became (-1: removed)
//   p.readOf[j]     the row as read that stored row j is (-1: added)
//
// Rows left the same are paired by content (unchanged_rows.h). Between two
// unchanged rows, a row as read and a stored row of the same tag and code, in
// order, are one row changed. A field the other workstation moved (the editor
// moves a field by removing it and adding a like one elsewhere: a field as read
// none of whose rows stayed where it was, and a stored field of the same tag
// none of whose rows was there as read, that share a row) is the field as read:
// its equal rows paired, then the rest by tag and code in order. With
// `reordered`, rows left over are then paired by tag and code wherever they
// stand (a stored record written in another order of fields). Each step is
// about one pass over the rows.

#include "cataloguing/catalog_save/unchanged_rows.h"
#include "cataloguing/marc/field_table.h"

#include <vector>

namespace folium::catsave {

struct RowPairing {
    std::vector<int> storedOf, readOf;
};
RowPairing PairRows(const marc::MarcFieldTable& read, const marc::MarcFieldTable& stored, bool reordered);

// Same tag and subfield code.
bool SamePair(const marc::MarcRow& a, const marc::MarcRow& b);
// Same tag, code, indicators and data.
bool SameRow(const marc::MarcRow& a, const marc::MarcRow& b);

}  // namespace folium::catsave
