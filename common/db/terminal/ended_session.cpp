/*
 * Answers sessionEnded by asking the Database object itself.
 */
#include "common/db/terminal/ended_session.h"

#include "common/db/database.h"

namespace folium::db {

// The answer is endedByServer's, passed on unchanged.
bool sessionEnded(Database& db) { return db.endedByServer(); }

}  // namespace folium::db
