#pragma once
// 删除 of the record a cataloguing editor shows (the MARC editor and the simple
// editor): the current hit of the editor's hit list, a row of sm (a catalogue
// record) or of tsm (the pool).
//
//   if (const std::optional<Notice> refused = DeleteHitRecord(db, hits, fromCatalogue))
//       ui::showNotice(*refused);       // nothing deleted, the hit listed and current again
//
// One transaction: a catalogue record's row is locked (a save that adds copies to it
// waits, or has stored them) and its copies are counted there; a record that has
// copies is refused with HasCopiesMessage. Then the hit list's deletion compares the
// row with the row as read, every column (db::DeleteAsRead): a row another workstation
// changed or removed meanwhile is refused with db::rowChangedMessage(). Another
// failure is thrown, nothing deleted and the hit listed again.

#include "common/notice/notice.h"

#include <QString>

#include <optional>

namespace folium::db {
class Database;
class Recordset;
}  // namespace folium::db

namespace folium::catsave {

// "书目[" + title + "]下还有[" + copies + "]册图书，不能删除！"
QString HasCopiesMessage(const QString& title, int copies);

// The copies the catalogue record `kzh` has now.
int CopiesOfRecord(db::Database& db, const QString& kzh);

// Deletes the current hit (column 0 its control number, column 1 its title); nullopt
// once deleted, the refusal otherwise.
std::optional<Notice> DeleteHitRecord(db::Database& db, db::Recordset& hits, bool fromCatalogue);

}  // namespace folium::catsave
