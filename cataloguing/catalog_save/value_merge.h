#pragma once
// One value of a record read anew merged three ways, and what is named where
// both workstations changed it: the ground floor of the record merge
// (record_merge.h).

#include "cataloguing/marc/field_table.h"

#include <QString>

#include <optional>

namespace folium::catsave {

// A value both the operator and another workstation changed: its name as the
// window shows it ("701$4", "701指示符") and the value the other workstation
// stored (empty when it removed it).
struct Collision {
    QString name;
    QString stored;
};

// Stored: the value stored now stands (the operator left it as read, or made
// it alike); Edited: the operator's stands (the other left it as read);
// Collision: both changed it otherwise. Absent values (nullopt) are rows that
// are not there.
enum class ValueMerge { Stored, Edited, Collision };
ValueMerge MergeValue(const std::optional<QString>& asRead, const std::optional<QString>& stored,
                      const std::optional<QString>& edited);

// The record's identity and processing time (001, 005): always as stored.
bool StoredAlways(const QString& tag);
// A row's name as the window shows it: "701$4", or the tag of a row without code.
QString PairName(const marc::MarcRow& row);

}  // namespace folium::catsave
