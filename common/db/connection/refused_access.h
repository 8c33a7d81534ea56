#pragma once
// A statement the server refused for want of a privilege (PostgreSQL's SQLSTATE
// 42501: "permission denied for table fzfl", "must be owner of view x"), told in
// Chinese: which login, and the kind and name of what it may not use, never the
// server's own words. Every statement's failure passes here (Database), so no
// window of any program shows the server's English for such a refusal.
//
//   refusedAccessMessage("ERROR:  permission denied for table fzfl", "pc_1")
//     → "数据库服务器拒绝了账号[pc_1]对数据表 fzfl 的访问：这个账号没有这项权限，请数据库管理员为它授权。"

#include <QString>

namespace folium::db {

// Whether a database error's code (DbError::code()) is such a refusal.
bool isRefusedAccess(const QString& code);

// The refusal in Chinese; `serverText` is the server's message, read only for
// what was refused; `login` may be empty.
QString refusedAccessMessage(const QString& serverText, const QString& login);

}  // namespace folium::db
