#pragma once
// Book types: table tsdy, one row per copy that has a type ("工具书", "新书" or
// any typed name), columns 0 to 6 a copy of the copy's scxx row as it was when
// the type was given, then the type and the operator who gave it.
//
//   storedTypes(db)                  the types in use, in pinyin order
//   copiesOfType(db, type)           sm, zzmc, tmh, jg, rkrq of the type's copies whose
//                                    title is still catalogued, by barcode (jg whole
//                                    cents or Null, rkrq a QDate)
//   saveType(db, barcodes, type, operatorName)
//       gives each barcode the type, in order; a barcode that already has a type
//       (this or another) keeps it: its check and insert run under one named lock,
//       so two workstations never write a barcode twice. Each row is committed
//       on its own: when a barcode has left scxx the save stops there with
//       DbError (kCopyGone), the rows before it stay written.
//   removeType(db, barcode, type)    deletes the barcode's row while it still holds the
//       type shown (db::RowChangedError, nothing deleted, when another workstation
//       removed it or defined the copy anew meanwhile)
//   definedList(copies)              the list's rows with jg as cents and rkrq as a
//                                    date (the copy lists of cataloguing/labels)

#include "common/db/result_table.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::holdings {

inline const QStringList kDesignedTypes = {QStringLiteral("工具书"), QStringLiteral("新书")};
inline constexpr const char* kCopyGone = "图书条码号[%1]的图书已不在馆藏中，保存中止！";

QStringList storedTypes(db::Database& db);
db::ResultTable copiesOfType(db::Database& db, const QString& type);

struct KeptType {
    QString barcode;
    QString type;
    bool operator==(const KeptType&) const = default;
};
struct TypeSave {
    int written = 0;
    QList<KeptType> keptOther;  // barcodes that kept another type than the one saved
};
TypeSave saveType(db::Database& db, const QStringList& barcodes, const QString& type, const QString& operatorName);

void removeType(db::Database& db, const QString& barcode, const QString& shownType);

db::ResultTable definedList(const db::ResultTable& copies);

}  // namespace folium::holdings
