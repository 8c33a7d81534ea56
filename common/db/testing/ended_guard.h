#pragma once
// The administrator ends the session that holds the whole-catalogue lock
// (guard/whole_catalogue_lock.h) of the database `admin` is connected to, as
// pg_terminate_backend does, and waits until it has ended. Returns how many sessions
// were ended (0: nobody held it). PostgreSQL only.

namespace folium::db {
class Database;
}

namespace folium::db::testing {

int endWholeCatalogueLockSession(Database& admin);

}  // namespace folium::db::testing
