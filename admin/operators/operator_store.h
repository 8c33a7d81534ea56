#pragma once
// Storing the operators window's rows.
//
//   addOperator(db, input)          -> the new operator's id (get_usrid)
//   changeOperator(db, row, input)  stores the boxes into the operator's row as read
//   removeOperator(db, row)         deletes the row as read, unless it is the last operator
//
// The password is stored as its argon2id hash (common/auth/password_hash.h),
// made from the typed password without blanks at either end; a new operator
// with an empty password gets the hash of the empty password. When an
// operator is changed, an empty password box keeps the stored hash. The login
// name is stored trimmed, the other texts as typed, status and flags as 0 / 1.
// Check the input first (operator_check.h). Failures throw (db::DbError); a login
// that another workstation stored first throws LoginTaken.

#include "admin/operators/operator_check.h"
#include "admin/operators/operator_rows.h"

#include "common/db/db_error.h"

namespace folium::db {
class Database;
}

namespace folium::admin {

inline constexpr char kLastOperator[] = "这是系统中最后一个用户，无法删除！";
inline constexpr char kDeleteTitle[] = "删除提示";

// The login another workstation stored first (message kLoginTaken).
class LoginTaken : public db::DbError {
public:
    LoginTaken() : db::DbError(QString::fromUtf8(kLoginTaken)) {}
};

qint16 addOperator(db::Database& db, const OperatorInput& input);

// Throws db::RowChangedError (nothing written) when another workstation changed or
// deleted the operator since `asRead` was read.
void changeOperator(db::Database& db, const OperatorRow& asRead, const OperatorInput& input);

enum class RemoveResult { Removed, LastOperator };

// The last operator of the table is never deleted (also when two workstations
// delete at once). An operator already gone counts as removed; one whose row another
// workstation changed since `asRead` is not deleted (db::RowChangedError).
RemoveResult removeOperator(db::Database& db, const OperatorRow& asRead);

}  // namespace folium::admin
