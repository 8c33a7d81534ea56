#pragma once
// The operator's reader input template: the sex, card status, unit and type
// (as list positions, -1 for none) and the card start and end dates that a
// new reader starts with. Stored in "user".dzmb as six pieces each followed
// by "$": "0$0$2$1$2026-12-13$2029-12-13$".
//
//   ReaderTemplate t = ParseTemplate(text, today);   // Null or empty text: 0,0,0,0,today,today
//   QString stored = FormatTemplate(t);
//   LoadReaderTemplate(db, userId, today, &t, &asRead) // throws; t unchanged on failure
//   SaveReaderTemplate(db, userId, asRead, t)          // over the text read only

#include <QDate>
#include <QString>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::readers {

struct ReaderTemplate {
    qint16 SexIndex = 0;     // 0 男, 1 女
    qint16 StatusIndex = 0;  // 0 有效, 1 挂失, 2 停用
    qint16 UnitIndex = 0;    // position in the unit list
    qint16 TypeIndex = 0;    // position in the type list
    QDate StartDate;
    QDate EndDate;

    bool operator==(const ReaderTemplate&) const = default;
};

// The default: positions 0 and today's date twice.
ReaderTemplate DefaultTemplate(const QDate& today);

// Reads a stored template piece by piece: a position that is not a number is
// 0, a date that does not read as one is today. nullopt for a text of more
// than seven pieces (the caller keeps its template).
std::optional<ReaderTemplate> ParseTemplate(const QString& stored, const QDate& today);
QString FormatTemplate(const ReaderTemplate& t);

// The operator's template ("user".dzmb of his id); false (and `t` unchanged)
// when the stored text cannot be read. `storedText`, when given, receives the text
// as stored. Throws db::DbError when the database fails.
bool LoadReaderTemplate(db::Database& db, int userId, const QDate& today, ReaderTemplate* t,
                        QString* storedText = nullptr);
// Stores `t` while "user".dzmb still holds `asRead` (the text Load read): the same
// login at another workstation may have saved its template meanwhile, which stays
// (db::RowChangedError, nothing written).
void SaveReaderTemplate(db::Database& db, int userId, const QString& asRead, const ReaderTemplate& t);

}  // namespace folium::readers
