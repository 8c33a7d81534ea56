#pragma once
// The check of a typed ISBN and the publisher and place it names.
//
//   isbn_check(s)              s trimmed in place; true for a 13-character
//                              hyphenated ISBN-10 whose check digit holds
//                              ("7-5000-4568-9"; "X" upper case only)
//   PublisherPrefix(isbn)      up to and including the second "-" ("7-5000-"),
//                              the first 13 characters with fewer hyphens
//   FindPublisher(db, prefix)  publisher name and place of chuban's row for
//                              the prefix (bound), or nothing
//   ApplyPublisher(table, p)   every 210$c gets the name, every 210$a the
//                              place; returns the rows changed
// Database failures throw db::DbError.

#include "cataloguing/marc/field_table.h"

#include <QList>
#include <QString>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::editor {

inline constexpr const char* kIsbnWrong = "ISBN错误，请检查！";
inline constexpr const char* kPublisherUnknown = "无法转换出版社信息，请在出版社管理中添加记录!";

bool isbn_check(QString& isbn);
QString PublisherPrefix(const QString& isbn);

struct PublisherPlace {
    QString publisher;  // cb_publish
    QString place;      // cb_pplace
};
std::optional<PublisherPlace> FindPublisher(db::Database& db, const QString& prefix);
QList<int> ApplyPublisher(marc::MarcFieldTable& table, const PublisherPlace& found);

}  // namespace folium::editor
