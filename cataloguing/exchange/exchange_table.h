#pragma once
// The exchange file's table Tsm: the columns of a bibliographic record that
// travel between installations, in the order the transfer addresses them by
// position, then the file's own row number id (never written by a transfer).
//
//   transferColumns()      sm, zzmc, isbn … bmrq, marc   (24 names, positions 0 to 23)
//   exchangeTableDef()     the table as this program makes it in a new file:
//                          every column text, bmrq a date, id numbered by the file
//
// Control numbers, copies and the number of copies do not travel.

#include "common/db/schema/table.h"

#include <QStringList>

namespace folium::exchange {

// Positions of the columns the transfer treats apart.
inline constexpr int kTitle = 0;   // sm, the merge key with isbn
inline constexpr int kIsbn = 2;    // isbn
inline constexpr int kZch = 10;    // call-number sequence number: always "0"
inline constexpr int kPrice = 16;  // jg
inline constexpr int kCzy = 21;    // operator
inline constexpr int kBmrq = 22;   // cataloguing date: the day of the transfer
inline constexpr int kMarc = 23;   // the ISO 2709 record text, carried byte for byte
inline constexpr int kColumnCount = 24;

const QStringList& transferColumns();
db::TableDef exchangeTableDef();

}  // namespace folium::exchange
