#pragma once
// The holiday list (para.jqsz): one named date range per item, item k in the
// k-th row of para (id order), Null after the last item.
//
// Item text: the name trimmed, two blanks, "[", start, "－" (U+FF0D), end, "]",
// the dates as ISO dates: "国庆  [2026-10-01－2026-10-07]". Items of older
// lists with short dates ("2026-10-1", "2026/10/1") are read too.
//
//   holidayText(name, start, end)   the item text
//   splitHoliday(text)              name (as far as the first "["), start and end;
//                                   nullopt when "[", "－" and "]" are not in that
//                                   order or a date cannot be read
//   readHolidayList(db)             the items trimmed, Null rows skipped
//   saveHolidayList(db, asRead, items)
//                                   one transaction: item k into row k, rows
//                                   appended as needed, Null after; a list as long
//                                   as para or longer leaves one more row than items;
//                                   refused (db::RowChangedError, nothing written)
//                                   when the list is no longer `asRead`

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::admin {

inline constexpr char kHolidayNameError[] = "假期名称错误！";
inline constexpr char kHolidayDatesError[] = "假期时间设置错误！";

struct HolidayParts {
    QString name;  // everything before the first "[", blanks included
    QDate start;
    QDate end;
};

QString holidayText(const QString& name, const QDate& start, const QDate& end);
std::optional<HolidayParts> splitHoliday(const QString& text);
// A date of an item: ISO, or the older short forms with "-", "/" or ".".
QDate readHolidayDate(const QString& text);

QStringList readHolidayList(db::Database& db);
void saveHolidayList(db::Database& db, const QStringList& asRead, const QStringList& items);

}  // namespace folium::admin
