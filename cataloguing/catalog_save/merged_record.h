#pragma once
// The record a merge builds (record_merge.h): its rows field by field, and what
// it names, in the order of the rows.

#include "cataloguing/catalog_save/value_merge.h"
#include "cataloguing/marc/field_table.h"

#include <QList>

#include <vector>

namespace folium::catsave {

struct MergedRecord {
    std::vector<marc::MarcRow> rows;
    QList<Collision> collisions;

    // The next row put opens a field.
    void openField() { opening_ = true; }
    // A row, standing for stored row `storedAt` (-1: none), as the next merge reads it.
    void put(marc::MarcRow row, int storedAt) {
        row.readAt = storedAt;
        row.fieldStart = opening_;
        opening_ = false;
        rows.push_back(std::move(row));
    }
    void name(const QString& name, const QString& stored) { collisions.append({name, stored}); }

private:
    bool opening_ = true;
};

}  // namespace folium::catsave
