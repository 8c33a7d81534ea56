#pragma once
// The client library's settings of a PostgreSQL connection that finds a silent
// line (database.h, SilentLine), each as "name=value": the connect timeout (10 s)
// and the line's check. Every connection of the programs has them, PostgreSQL's
// own dump and restore programs too (backup/pg_tools.h).

#include "common/db/database.h"

#include <QStringList>

namespace folium::db {

QStringList lineSettings(const SilentLine& line = kDeskLine);
// The same values for the server's end of the line, as the connection's
// "options='…'" setting: the server ends the session of a program whose line went
// silent within that time, and what it held goes (a desk's row locks; a restore's
// loading, which would hold off every database's removal on the server meanwhile).
QString serverLineOptions(const SilentLine& line = kDeskLine);

}  // namespace folium::db
