#pragma once
// One field of a record read anew as the merge puts it (record_merge.h): whole
// from one side, or, where both sides changed it, its rows merged three ways
// against the field as read; and what is named where a side's change does not
// stand as it made it.

#include "cataloguing/catalog_save/merged_record.h"
#include "cataloguing/catalog_save/record_fields.h"

#include <vector>

namespace folium::catsave {

struct FieldSides {
    const RecordFields &read, &stored, &edited;
    const std::vector<int>& editedReadRow;  // per row of the operator's, the row as read it is (-1: added)
};

// The other workstation's field `s` as stored.
void PutStoredField(MergedRecord& out, const FieldSides& sides, int s);
// The operator's field `e`; where it stands for field `r` as read, which the
// other workstation left as stored field `s`, each row stands for its stored row.
void PutEditedField(MergedRecord& out, const FieldSides& sides, int e, int r = -1, int s = -1);

// Field `r` as read, which the other workstation changed into `s` and the
// operator into `e`: its rows merged the way the record's fields are. A row
// only one side changed takes that side's; both changed it alike, once; both
// otherwise: the operator's stands, the stored value named "[tag$code]"; the
// operator changed a row the other removed: his stands, named with nothing; he
// removed one the other changed: it stands, named; rows both added at one
// place stand both, the other's first (the same rows: once). The indicators
// are one value, named "[tag指示符]".
void MergeField(MergedRecord& out, const FieldSides& sides, int r, int s, int e);

// The other workstation changed field `r` into `s`: what it changed, named with
// its values (its indicators; each row it changed or added, else its first row).
void NameStoredChange(MergedRecord& out, const FieldSides& sides, int r, int s);
// The operator changed field `r` into `e` where the other workstation removed
// it: what he changed, named with nothing stored (his indicators; each row he
// changed or added, else his field's first row). `r` -1: his whole field.
void NameEditedChange(MergedRecord& out, const FieldSides& sides, int r, int e);

}  // namespace folium::catsave
