#pragma once
// The catalogue's control numbers (sm.kzh, held as text) read as whole numbers
// without reading every title.
//
// Two partial indexes of sm serve it:
//   ix_sm_kzh_digits  the control numbers written in digits only, by their value
//                     (the digits after any leading zeros: their count, then the text);
//   ix_sm_kzh_other   every other control number (none in a library whose control
//                     numbers are all plain numbers).
// Both are made from conditions that hold or fail for any text, so that making
// them cannot fail on a library that holds an odd control number.
//
//   const ControlNumbers n = readControlNumbers(db);
//   n.largestDigits   "1234" (leading zeros as stored), empty when there is none
//   n.others          " 12", "+5", "12x", "" ... every control number not in digits only

//
// The rows that name a record by its control number (copies, book types, weeded
// copies: the schema's rows naming sm, db::rowsNaming) keep naming it after it is
// gone (an older version's or a weeded copy's rows): a new record given such a number
// would take them over. Each naming column has an index like ix_sm_kzh_digits
// (ix_<table>_<column>_digits), so the largest number they name is read as quickly:
//
//   largestNamedControlNumber(db)   the largest control number in digits that a row
//                                   names, no larger than a 32-bit number; none when
//                                   none does (a name such as "12x" or " 12" names no
//                                   record that a new number would give); with it one
//                                   row that names it

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace folium::db {

class Database;

// Creates the two indexes (a new database, and the upgrade step that adds them).
void createControlNumberIndexes(Database& db);

struct ControlNumbers {
    QString largestDigits;
    QStringList others;
};
ControlNumbers readControlNumbers(Database& db);

// A column that names a record by its control number, and whether the database keeps
// that reference (a weeded copy's it does not: the row stays after its record).
struct ControlNumberColumn {
    QString table;
    QString column;
    bool loose = false;
};
QList<ControlNumberColumn> controlNumberColumns();

// Creates the indexes of the naming columns (a new database, and the upgrade step
// that adds them).
void createNamedControlNumberIndexes(Database& db);

// The largest named number and one row that names it: its table, its column and the
// control number as that row keeps it ("0013"), to find the row by.
struct NamedControlNumber {
    qint32 number = 0;
    QString table;
    QString column;
    QString kzh;
};
std::optional<NamedControlNumber> largestNamedControlNumber(Database& db);

}  // namespace folium::db
