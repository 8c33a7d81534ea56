#pragma once
// The author-number table zzhm ("著者码管理"): one row a character, its author
// number and its pinyin; listed in the order the rows were entered.
//
//   ResultTable rows = authorRows(db);                          // hz, zzm, py, id
//   ResultTable hits = searchAuthorRows(db, AuthorColumn::Character, "张");
//   std::optional<AuthorRefusal> r = checkAuthorRow({"张", "", "zhang"});  // "著者码不能为空!", column 2
//   qint64 id = addAuthorRow(db, {"张", "Z12", "zhang"});        // values trimmed

#include "common/db/search/column_width.h"
#include "common/db/result_table.h"

#include <array>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::upkeep {

inline constexpr char kAuthorTitle[] = "系统提示";
inline constexpr char kKeepLastAuthorRow[] = "系统不允许删除最后一条记录!";

enum class AuthorColumn { Character, Number };

db::ResultTable authorRows(db::Database& db);
// Rows whose character (or number) contains the trimmed text literally; an
// empty text finds every row whose column has a value.
db::ResultTable searchAuthorRows(db::Database& db, AuthorColumn column, const QString& text);
// The column of zzhm a search looks in, for the box's width.
db::TextColumn searchedColumn(AuthorColumn column);

using AuthorRow = std::array<QString, 3>;  // hz, zzm, py
struct AuthorRefusal {
    QString message;
    int column;  // 1 hz, 2 zzm, 3 py
};
std::optional<AuthorRefusal> checkAuthorRow(const AuthorRow& row);
// Stores the row trimmed; returns its id.
qint64 addAuthorRow(db::Database& db, const AuthorRow& row);
void deleteAuthorRow(db::Database& db, qint64 id);

}  // namespace folium::upkeep
