#pragma once
// Reader card numbers: digit strings padded with leading zeros to the card
// length (para.hmcd of row 2, 6 when that row is missing).
//
//   NextCardNumber("000457", 6) -> "000458"
//   NextCardNumber("999999", 6) -> "1000000"   (longer than the length: left as it is)
//   NextCardNumber("A12", 6)    -> ""          (no number: the box is emptied)
//   CardLengthMessage(6)        -> "读者证号为[6]位数字！"

#include <QString>

namespace folium::db {
class Database;
}

namespace folium::readers {

inline constexpr qint16 kDefaultCardLength = 6;

// The number after `card` (trimmed), padded on the left with "0" to `length`;
// empty when `card` is empty or not a whole number.
QString NextCardNumber(const QString& card, int length);

// Whether the trimmed card has exactly `length` characters (what save checks).
bool HasCardLength(const QString& card, int length);
QString CardLengthMessage(int length);

// para.hmcd of the row whose id is 2; kDefaultCardLength when there is no such
// row or it holds no number. Throws db::DbError when the database fails.
qint16 ReadCardLength(db::Database& db);

}  // namespace folium::readers
