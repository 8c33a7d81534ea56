#pragma once
// What the report centre reads when it starts and when its list is loaded:
// the two number lengths, the reader units, and the registered reports.
//
// The reports are the para rows whose bbmc (the name shown) and ccgc (the
// routine that produces the report) are both filled, in id order. A routine
// name may stand in the list once: a second row naming it ends the loading
// there, with the rows before it kept.

#include <QString>
#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::reports {

inline constexpr char kNoReports[] = "报表中心参数设置错误，请与管理员联系!";

struct NumberLengths {
    qint16 barcode = 0;  // para row 1
    qint16 card = 0;     // para row 2
};

// Both rows are required and each must hold a length (a whole number from 1 to
// 32767); throws DbError saying what is missing otherwise.
NumberLengths readNumberLengths(db::Database& db);

// para.dzdw, trimmed, in the order of the units.
QStringList readerUnits(db::Database& db);

struct ReportEntry {
    QString key;   // ccgc as stored
    QString name;  // bbmc
};

struct ReportList {
    QList<ReportEntry> entries;
    QString error;  // why the loading stopped early; empty when it did not
};

// The registered reports. A database failure is the error, with no entries.
ReportList loadReportList(db::Database& db);

}  // namespace folium::reports
