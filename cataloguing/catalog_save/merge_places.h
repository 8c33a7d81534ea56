#pragma once
// Where the rows of a record read anew go (merge_sides.h): the stored rows in
// their order with those the other workstation removed where they stood as
// read, and the operator's additions where he put them.

#include "cataloguing/catalog_save/merge_sides.h"

#include <utility>
#include <vector>

namespace folium::catsave {

// The rows in the stored order, with those the other workstation removed
// where they stood as read: (row as read, stored row), -1 for none. Where it
// both removed and added rows between two it kept, the removed rows of a tag
// before an added row's stand before it, and so do those of its tag when the
// added row opens a field: one the other workstation added before the first
// row it kept of that field (`opensKept`, per stored row).
struct RowPlaces {
    std::vector<std::pair<int, int>> places;
    std::vector<bool> opensKept;
};
RowPlaces PlaceRemovedRows(const MergeSides& s);

// The operator's additions (his row numbers): behind[i] go behind row i as
// read (behind[rows as read]: at the top), before[i] right before it. An
// addition goes behind the row he added it after; one that opens a field he
// kept rows of goes right before the first of those, so that the field stays
// one. An addition the other workstation made alike (same content, not yet
// claimed) is there already; an addition of 001, 005 or without a tag is none.
struct AdditionPlaces {
    std::vector<std::vector<int>> behind, before;
};
AdditionPlaces PlaceAdditions(const MergeSides& s);

}  // namespace folium::catsave
