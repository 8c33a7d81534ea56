#pragma once
// Reads the operator row of the start-up check from the database.

#include "common/launch/startup_check.h"

#include <QString>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::launch {

// The "user" row whose dlm is `loginName` (bound, never spliced), or nothing
// when there is none. Throws db::DbError when the database fails.
std::optional<OperatorRow> readOperator(db::Database& db, const QString& loginName);

// readOperator + checkOperator; a database failure gives DatabaseError with the
// driver's message.
CheckResult checkStart(db::Database& db, const QString& loginName, const QString& storedPassword,
                       const QString& program);

}  // namespace folium::launch
