#pragma once
// The rows two versions of a record share, in order: the first step of pairing
// a record as read with the record stored now (row_pairing.h).
//
//   RowWords words;   std::vector<int> a = RowContents(read, words), b = RowContents(stored, words);
//   RowPairs same = UnchangedRows(a, b);   (row of a, row of b), both increasing
//
// Rows are compared by their whole content (tag, code, indicators, data), given
// as numbers equal for equal content. The unchanged head and tail are taken
// first; the rows between are paired by the shortest edit of at most
// kMaxPairingEdits rows; a middle further apart is cut at anchors, the rows
// found once on each side kept in the order of both (the longest such run),
// else the rarest content found on both sides, and each part between anchors
// is paired the same way. No row is ever paired by its place alone. Each step
// is about one pass over the rows, a part's shortest edit at most
// (rows × kMaxPairingEdits).

#include "cataloguing/marc/field_table.h"

#include <QHash>

#include <unordered_map>
#include <utility>
#include <vector>

namespace folium::catsave {

inline constexpr int kMaxPairingEdits = 256;

using RowPairs = std::vector<std::pair<int, int>>;

// Per row, a number standing for its content; `words` numbers each content
// once, across the tables numbered with it (and points into them: they outlive it).
struct RowWords {
    std::unordered_map<size_t, int> ids;
    std::vector<const marc::MarcRow*> rows;
};
std::vector<int> RowContents(const marc::MarcFieldTable& table, RowWords& words);

RowPairs UnchangedRows(const std::vector<int>& a, const std::vector<int>& b);

}  // namespace folium::catsave
