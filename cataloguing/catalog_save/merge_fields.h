#pragma once
// The fields of a record read anew (merge_sides.h, merge_put.h): which merged
// rows are one field, and the field's indicators merged once for it.

#include "cataloguing/catalog_save/merge_put.h"

#include <QString>

#include <optional>
#include <vector>

namespace folium::catsave {

// A merged field: its rows [first, end), the indicators the stored and the
// operator's field it holds give it (none: it holds no row of that side), and
// those of the field as read it stands for (none: none).
struct MergedField {
    size_t first, end;
    std::optional<QString> stored, edited, asRead;
};

// A stored field and the operator's field that kept rows of one field as read
// are one, and so are two fields of a tag side by side where one side kept no
// row of a field as read and stands for it with a field of its own there. A
// field opens where the tag or the field changes (an inserted row takes the
// start mark, the row after it loses it); each field's first row is marked,
// the others not. A field's indicators are those of its first row with data,
// else of its first row.
std::vector<MergedField> JoinFields(const MergeSides& s, MergedRows& merged);

// Each field's indicators, merged once as a value (MergeValue): both changed
// them otherwise, the stored ones stand, named "[tag指示符]" with them. A
// control field and 001 and 005 keep their rows as they are.
void MergeIndicators(const std::vector<MergedField>& fields, MergedRows& merged);

}  // namespace folium::catsave
