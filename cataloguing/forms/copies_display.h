#pragma once
// The columns of the copies grid and how a copy's field shows in them.

#include <QString>
#include <QVariant>

namespace folium::catforms {

inline constexpr int kCopyColumns = 9;  // kzh, tmh, jc, cz, jg, tj, czy, rkrq, zt

// Unit price and set price.
inline bool isPriceColumn(int column) { return column == 4 || column == 5; }

// A field of the copies recordset as its grid cell shows it: the prices (whole
// cents in the recordset) as amounts, the accession date as a date.
QString copyDisplayValue(const QVariant& v, int column);

}  // namespace folium::catforms
