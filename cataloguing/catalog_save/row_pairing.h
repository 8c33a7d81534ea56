#pragma once
// Which stored row each row of a record as read became, and back: the first
// step of a record read anew (record_read_anew.h).
//
//   RowPairing p = PairRows(asRead, stored, moved);
//   p.storedOf[i]   the stored row that row i as read became (-1: removed)
//   p.readOf[j]     the row as read that stored row j is (-1: added)
//
// Rows left the same are paired by the longest common run of rows: the
// unchanged head and tail first, then the rows between them by the shortest
// edit of at most kMaxPairingEdits rows (a middle further apart is paired by
// tag and code alone, in order). Between two unchanged rows, a row as read and
// a stored row of the same tag and code, in order, are one row changed. With
// `moved`, rows left over are then paired by tag and code wherever they stand
// (a stored record written in another order of fields). Each step is one pass
// over the rows, the middle's edit at most (rows × kMaxPairingEdits).

#include "cataloguing/marc/field_table.h"

#include <vector>

namespace folium::catsave {

inline constexpr int kMaxPairingEdits = 256;

struct RowPairing {
    std::vector<int> storedOf, readOf;
};
RowPairing PairRows(const marc::MarcFieldTable& read, const marc::MarcFieldTable& stored, bool moved);

// Same tag and subfield code.
bool SamePair(const marc::MarcRow& a, const marc::MarcRow& b);
// Same tag, code, indicators and data.
bool SameRow(const marc::MarcRow& a, const marc::MarcRow& b);

}  // namespace folium::catsave
