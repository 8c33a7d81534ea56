#pragma once
// The number lengths every program pads and checks against: para rows 1 and 2
// carry them in hmcd (row 1 the book barcode length, row 2 the reader card
// length). readNumberLength hands over the stored value as it stands;
// numberLength is the working programs' reading of it (7 for a missing row).
//
//   const std::optional<QVariant> v = readNumberLength(db, NumberLength::ReaderCard);
//   if (!v) ...            // no such row
//   else if (v->isNull())  // the row has no length
//   numberLength(db, NumberLength::BookBarcode)   7 when the row is missing

#include <QVariant>

#include <optional>

namespace folium::db {

class Database;

// The para row that carries the length.
enum class NumberLength { BookBarcode = 1, ReaderCard = 2 };

// hmcd of that row as the driver hands it over (Null when the row has none);
// nullopt when there is no such row. Throws DbError when the database fails.
std::optional<QVariant> readNumberLength(Database& db, NumberLength which);

inline constexpr qint16 kDefaultNumberLength = 7;

// The stored length, 7 when its row is missing. A Null or unreadable value
// throws DbError (the program cannot start with it).
qint16 numberLength(Database& db, NumberLength which);

}  // namespace folium::db
