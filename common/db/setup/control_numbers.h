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

#include <QString>
#include <QStringList>

namespace folium::db {

class Database;

// Creates the two indexes (a new database, and the upgrade step that adds them).
void createControlNumberIndexes(Database& db);

struct ControlNumbers {
    QString largestDigits;
    QStringList others;
};
ControlNumbers readControlNumbers(Database& db);

}  // namespace folium::db
