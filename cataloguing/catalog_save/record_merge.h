#pragma once
// A record another workstation changed since the operator read it, merged
// three ways, field by field, against the record as read.
//
//   MarcMerge m = MergeMarcTable(edited, asRead, stored);   m.table, m.collisions
//
// The unit is the field: its tag, its indicators and all its rows in order.
// What each side did is found against the record as read, never against the
// other side: the other workstation's fields aligned with the fields as read by
// their content (side_changes.h), the operator's by the rows' identity
// (MarcRow::readAt). Then, field by field:
// - a field only one side changed is taken from that side, whole; one both
//   changed alike, once;
// - one both changed, one field on each side: its rows merged the same way
//   (field_merge.h), where both changed one row the operator's value standing
//   and the stored one named; where the other workstation's field shares no
//   row of its own with the field as read (it may be another field put in its
//   place), the operator's stands and the other's beside it, named;
// - one the operator removed and the other changed comes back whole where it
//   stood, named; one the operator changed and the other removed stays, named
//   with nothing stored; a side that reworked several fields into others
//   (split, joined) keeps its fields, and the other's changes of them come back
//   beside them, named;
// - fields a side added stand right after the field as read before them on
//   that side, the other workstation's first; both added the same fields
//   there: once. A field one side removed and added elsewhere with the same
//   content (moved) takes the other side's change with it.
// No field is ever built from the rows of two fields, nor stands without a row
// it had on either side unless a side removed that row; a bound of the
// alignment changes how much is named, never what stands unnamed. 001 and 005
// are always the stored ones. Each collision is named on its own, in the order
// of the merged rows. Each merged row stands for the stored row it came from
// (readAt; -1: the operator's addition), each field's first row marked.
// `storedAnyOrder`: the stored fields may stand in another order (a record
// filled from a catalogue row's columns), aligned regardless of order.

#include "cataloguing/catalog_save/value_merge.h"
#include "cataloguing/marc/field_table.h"

#include <QList>

namespace folium::catsave {

struct MarcMerge {
    marc::MarcFieldTable table;
    QList<Collision> collisions;
};
MarcMerge MergeMarcTable(const marc::MarcFieldTable& edited, const marc::MarcFieldTable& asRead,
                         const marc::MarcFieldTable& stored, bool storedAnyOrder = false);

}  // namespace folium::catsave
