#pragma once
// The data a record takes when a new record starts, and the catalogue
// columns of a hit mapped back onto the rows on screen (a hit without a
// valid record text).
//
//   NewRecordData(table, now)  001 "自动生成", 005 the moment, 010$d "0", 101$a "chi",
//                              210$d "2004", 215$a "0", 215$d "32开", 690$v "4",
//                              801$a "CN", 801$b "Folium", 801$c the date; other rows ""
//   MapHitColumns(table, hit)  the rows keep tags and codes and get the hit's
//                              columns (by name; kzh as column 0)

#include "cataloguing/marc/field_table.h"

#include <QDateTime>
#include <QVariantMap>

namespace folium::editor {

void NewRecordData(marc::MarcFieldTable& table, const QDateTime& now);

// `hit` holds the row's columns by lower-case name (kzh, bmrq, isbn, jg, yz,
// sm, zzmc, cbd, cbs, cbn, ym, lx, kb, fj, csm, cszz, fz, flh); Null gives "".
// jg is money in whole cents and shows as an amount ("25.00").
void MapHitColumns(marc::MarcFieldTable& table, const QVariantMap& hit);

}  // namespace folium::editor
