#pragma once
// A statement the server refused for want of a privilege (PostgreSQL's SQLSTATE
// 42501: a table, view or function the login may not use, an object only its
// owner may change), told in Chinese by its code alone, then the server's own
// words after 「服务器的答复：」 as they are, in whatever language the server
// speaks (they name what was refused). Every statement's failure passes here
// (Database), so no window of any program starts with the server's words for such
// a refusal.
//
//   refusedAccessMessage("ERROR:  permission denied for table fzfl\n(42501)", "pc_1")
//     → "数据库服务器拒绝了账号[pc_1]的这项操作：这个账号没有所需的权限，请数据库管理员为它授权。
//        服务器的答复：ERROR: permission denied for table fzfl"

#include <QString>

namespace folium::db {

// Whether a database error's code (DbError::code()) is such a refusal.
bool isRefusedAccess(const QString& code);

// The refusal in Chinese; `serverWords` is the server's message (the driver's
// "(42501)" after it left out), shown after the sentence and never read; `login`
// may be empty.
QString refusedAccessMessage(const QString& serverWords, const QString& login);

}  // namespace folium::db
