#pragma once
// The three sides of a record read anew (record_read_anew.h) as each step of
// the merge reads them: the operator's table, the table as read and the one
// stored now, which stored row each row as read became (row_pairing.h), which
// of the operator's rows each row as read is, and the fields of each.
//
//   MergeSides s = SidesOf(edited, asRead, stored, reordered);
//   RowPlaces places = PlaceRemovedRows(s);        merge_places.h
//   AdditionPlaces additions = PlaceAdditions(s);  merge_places.h
//   MergedRows rows = PutRows(s, places, additions);                merge_put.h
//   MergeIndicators(s, JoinFields(s, rows), rows);                  merge_fields.h

#include "cataloguing/catalog_save/row_pairing.h"
#include "cataloguing/marc/field_table.h"

#include <QString>

#include <vector>

namespace folium::catsave {

struct MergeSides {
    const marc::MarcFieldTable& edited;
    const marc::MarcFieldTable& asRead;
    const marc::MarcFieldTable& stored;
    RowPairing pairing;
    std::vector<int> mine;    // per row as read, the operator's row read as it (-1: he removed it)
    std::vector<bool> added;  // per operator's row: read as none, his addition
    std::vector<int> storedFields, editedFields, readFields;  // editor::FieldIds of each table
};
// The operator's row k is the row as read edited.row(k).readAt, when that is a
// row of its tag and code not taken by an earlier one.
MergeSides SidesOf(const marc::MarcFieldTable& edited, const marc::MarcFieldTable& asRead,
                   const marc::MarcFieldTable& stored, bool reordered);

// The record's identity and processing time (001, 005): always as stored.
bool StoredAlways(const QString& tag);
// A row's name as the window shows it: "701$4", or the tag of a row without code.
QString PairName(const marc::MarcRow& row);

}  // namespace folium::catsave
