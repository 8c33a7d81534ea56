#pragma once
// The number lengths every program pads and checks against: para rows 1 and 2
// carry them in hmcd (row 1 the book barcode length, row 2 the reader card
// length). This reads the stored value; each program keeps its own default for
// a missing row and its own answer to a value that is no length.
//
//   const std::optional<QVariant> v = readNumberLength(db, NumberLength::ReaderCard);
//   if (!v) ...            // no such row
//   else if (v->isNull())  // the row has no length

#include <QVariant>

#include <optional>

namespace folium::db {

class Database;

// The para row that carries the length.
enum class NumberLength { BookBarcode = 1, ReaderCard = 2 };

// hmcd of that row as the driver hands it over (Null when the row has none);
// nullopt when there is no such row. Throws DbError when the database fails.
std::optional<QVariant> readNumberLength(Database& db, NumberLength which);

}  // namespace folium::db
