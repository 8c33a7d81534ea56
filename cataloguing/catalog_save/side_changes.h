#pragma once
// What one side did to the record as read, field by field: the first step of
// the record merge (record_merge.h). The other workstation's changes are found
// by aligning its fields with the fields as read by their content
// (sequence_alignment.h); the operator's by the rows' identity (MarcRow::readAt).
// The two sides are never aligned with each other.
//
//   SideChanges b = StoredChanges(read, stored, anyOrder);
//   SideChanges a = EditedChanges(read, edited);
//   b.fate[i], b.into[i]     what field i as read became on that side
//   b.inserted[g]            the side's fields added in gap g: right after field
//                            g - 1 as read (gap 0: at the top), in their order

#include "cataloguing/catalog_save/record_fields.h"

#include <vector>

namespace folium::catsave {

enum class Fate : unsigned char {
    Kept,      // into: the side's field, of equal content
    Changed,   // into: the side's field, the same field changed (its rows, its indicators)
    Deleted,   // into: -1
    Moved,     // into: the side's field added elsewhere with the same content
    Reworked,  // into: the block of the side's fields that took it with others (split, joined)
};

struct ReworkedBlock {
    int first = 0, last = 0;  // fields as read first..last
    std::vector<int> fields;  // the side's fields that stand for them, in order
};

struct SideChanges {
    std::vector<Fate> fate;
    std::vector<int> into;
    // Changed: whether the side's field shares a row with the field as read
    // that no other field holds, so that it is that field for sure (its rows
    // may be merged with another change of it); else it may be another field
    // put in its place.
    std::vector<bool> sure;
    std::vector<std::vector<int>> inserted;  // per gap, 0 .. fields as read
    std::vector<int> movedFrom;              // per side's field: the field as read it moved (-1)
    std::vector<ReworkedBlock> blocks;
    std::vector<int> readRowOf;  // the operator's side: per row, the row as read it is (-1: added)
    // The fields as read in the order the merged record takes them: as read,
    // or, with anyOrder, in the stored order (each field the other workstation
    // removed behind the one before it as read).
    std::vector<int> order;
};

SideChanges StoredChanges(const RecordFields& read, const RecordFields& stored, bool anyOrder);
SideChanges EditedChanges(const RecordFields& read, const RecordFields& edited);

// Two rows as one row changed: kUnpairable for rows of two codes, 0 for equal
// content (ContentNumbers::row), else the more alike their data, the cheaper.
int RowChangeCost(const marc::MarcRow& a, int contentA, const marc::MarcRow& b, int contentB);

// A field of the side's whose rows are those of the field as read it stands
// for: per row of `read` field r, the row of the side's field f (positions
// within the fields), by identity where the side has it, else by content.
std::vector<int> RowsOfField(const RecordFields& read, int r, const RecordFields& side, int f,
                             const std::vector<int>& readRowOf);

}  // namespace folium::catsave
