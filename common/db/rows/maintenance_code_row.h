#pragma once
// The library's maintenance access code: the code that system initialisation and
// the copy-cataloguing pool's maintenance ask for before they empty tables. It is
// kept in folium_info, row "maintenance_code", as an argon2id hash (never as
// text). A database starts with the same code in every installation (the hash
// below); the administration program sets a library's own
// (common/auth/maintenance_code.h checks a typed code and changes it).

namespace folium::db {

class Database;

inline constexpr char kMaintenanceCodeRow[] = "maintenance_code";
// The hash of the code a database starts with.
inline constexpr char kDefaultMaintenanceCodeHash[] =
    "$argon2id$v=19$m=65536,t=2,p=1$hBuupiKJsJ91+8fnW5rcHA$RUwchusMeb0xLxj61KauSG5rcQtmw4S7KTFxWQBwAHI";

// Puts the row with the starting code into folium_info unless it is there.
void addMaintenanceCodeRow(Database& db);

}  // namespace folium::db
