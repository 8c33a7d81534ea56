#pragma once
// The report centre's list in table para: each report by its name (bbmc) and
// the routine that produces it (ccgc), one report a row. A new database gets
// the fourteen reports in its first rows; an older one gets them from its
// upgrade, unless its list already names a routine (then it is left as it is).

#include <QList>
#include <QString>

namespace folium::db {

class Database;

struct ReportListRow {
    const char* name;     // bbmc
    const char* routine;  // ccgc
};

const QList<ReportListRow>& deliveredReports();

// Writes the delivered reports into the first rows of para by id (adding rows
// when there are fewer), unless some row already names a routine.
void addReportList(Database& db);

}  // namespace folium::db
