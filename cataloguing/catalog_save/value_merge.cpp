/*
 * Merges one value three ways, names the tags that always stay as stored, and builds a row's shown
 * name; none of these functions keeps state.
 */
#include "cataloguing/catalog_save/value_merge.h"

namespace folium::catsave {

ValueMerge MergeValue(const std::optional<QString>& asRead, const std::optional<QString>& stored,
                      const std::optional<QString>& edited) {
    // An edit equal to the stored value also counts as Stored, so the same change made on both
    // sides is no collision.
    if (edited == asRead || edited == stored) return ValueMerge::Stored;
    if (stored == asRead) return ValueMerge::Edited;
    return ValueMerge::Collision;
}

bool StoredAlways(const QString& tag) { return tag == QLatin1String("001") || tag == QLatin1String("005"); }

QString PairName(const marc::MarcRow& row) {
    return row.code.isEmpty() ? row.tag : row.tag + QLatin1Char('$') + row.code;
}

}  // namespace folium::catsave
