#pragma once
// The merged rows of a record read anew (merge_sides.h), put in their places
// (merge_places.h), each row's data merged three ways as MergeValue merges a value.

#include "cataloguing/catalog_save/merge_places.h"
#include "cataloguing/catalog_save/record_read_anew.h"

#include <vector>

namespace folium::catsave {

// A collision and where it is told: at merged row `at`, a field's indicators
// (order 0) before its rows (order 1).
struct Named {
    size_t at;
    int order;
    Collision collision;
};

// Per merged row, the stored row and the operator's row it holds (-1: none);
// each row's readAt is the stored row it stands for.
struct MergedRows {
    std::vector<marc::MarcRow> rows;
    std::vector<int> storedAt, editedAt;
    std::vector<Named> named;
};

// Every change of the operator's the other workstation left as read is kept
// (a removal, a change, an addition where PlaceAdditions put it); where both
// changed a row the stored row stands, named "[tag$code]" with its data (empty
// when the other removed it); 001 and 005 are the stored ones. A field is back
// whole or not at all: a stored field the operator removed every row of he was
// shown, a row of which stands still (one the other changed or added), stands
// whole, an added row that brings it back named.
MergedRows PutRows(const MergeSides& s, const RowPlaces& places, const AdditionPlaces& additions);

}  // namespace folium::catsave
