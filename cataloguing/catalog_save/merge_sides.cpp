/*
 * Builds the MergeSides that every later merge step reads. It also holds the two helpers used for
 * 001/005 and for collision names.
 */
#include "cataloguing/catalog_save/merge_sides.h"

#include "cataloguing/editor/field_grid.h"

namespace folium::catsave {

bool StoredAlways(const QString& tag) { return tag == QLatin1String("001") || tag == QLatin1String("005"); }

QString PairName(const marc::MarcRow& row) {
    return row.code.isEmpty() ? row.tag : row.tag + QLatin1Char('$') + row.code;
}

MergeSides SidesOf(const marc::MarcFieldTable& edited, const marc::MarcFieldTable& asRead,
                   const marc::MarcFieldTable& stored, bool reordered) {
    MergeSides s{edited,
                 asRead,
                 stored,
                 PairRows(asRead, stored, reordered),
                 std::vector<int>(size_t(asRead.rowCount()), -1),
                 std::vector<bool>(size_t(edited.rowCount()), true),
                 editor::FieldIds(stored),
                 editor::FieldIds(edited),
                 editor::FieldIds(asRead)};
    for (int k = 0; k < edited.rowCount(); ++k) {
        const int i = edited.row(k).readAt;
        // The row stays an addition when its readAt is out of range, is already taken by an
        // earlier row, or names a row of another tag and code (SamePair). Only the first claimant
        // of a row as read pairs with it.
        if (i < 0 || i >= asRead.rowCount() || s.mine[i] >= 0 || !SamePair(edited.row(k), asRead.row(i))) continue;
        s.mine[i] = k;
        s.added[k] = false;
    }
    return s;
}

}  // namespace folium::catsave
