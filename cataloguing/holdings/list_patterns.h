#pragma once
// What the holdings lists select by and how they order their rows.
//
//   classText(" a ")            "A"   (trimmed, a last "类" dropped and trimmed again,
//   classText("TP3类")          "TP3"  upper case)
//   classPattern("A 类", false) "A%"  (the class number begins with the text; "%" when
//   classPattern("", false)     "%"    every class is wanted: titles without a class
//   classPattern(x, true)       "%"    number still never match)
//   locationPattern("二楼", false)  "%二楼%" (the location contains the text)
//   locationPattern(x, true)        "%"  (every location; copies without one never match)
//     Patterns are bound with "like ? escape '\'": "%" and "_" typed into a box are
//     plain characters.
//   classEntries(db)            "A 类", "B 类" … from para.flh1 (each value's first
//                               character), in the column's order, blank values skipped
//   callNumberText(flh, zch)    "flh/zch", Null when either part is Null
//   callNumberBefore(a, b)      class number as text, then sequence number as a number
//                               (2 before 10); a sequence number that is no number
//                               comes after the numbers, by its text

#include <QString>
#include <QStringList>
#include <QVariant>

namespace folium::db {
class Database;
}

namespace folium::holdings {

QString classText(const QString& box);
QString classPattern(const QString& box, bool allClasses);
QString locationPattern(const QString& location, bool allLocations);

QStringList classEntries(db::Database& db);

QVariant callNumberText(const QVariant& flh, const QVariant& zch);

struct CallNumber {
    QVariant flh;
    QVariant zch;
};
bool callNumberBefore(const CallNumber& a, const CallNumber& b);

}  // namespace folium::holdings
