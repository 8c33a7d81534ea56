/*
 * Runs one step inside a nested Transaction, commits it when the step returns, and on a DbError
 * rolls it back and hands that error to the caller.
 */
#include "common/db/guard/savepoint.h"

namespace folium::db {

std::optional<DbError> tryInSavepoint(Database& db, const std::function<void()>& step) {
    Transaction savepoint(db);
    try {
        step();
        savepoint.commit();
    } catch (const DbError& e) {
        savepoint.rollback();
        return e;
    }
    return std::nullopt;
}

}  // namespace folium::db
