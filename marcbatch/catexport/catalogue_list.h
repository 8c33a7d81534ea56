#pragma once
// The catalogue list export: titles of the copy-cataloguing pool (tsm) or of
// the catalogue (sm), of one class or of all, into a workbook through the list
// export (marcbatch/export).
//
//   QStringList classes = CatalogueClassList(db);          // "所有类别", "A", "B" ...
//   db::Recordset rows = OpenCatalogueList(db, pool, shown); // shown: the text the class box shows
//   if (rows.recordCount() == 0) -> kNoCatalogueRows
//   Outcome<bool> done = ExportCatalogueList(library, rows, fileName, CatalogueInfoLine(today, shown));
//
// The class pattern is "%" for "所有类别", otherwise the text shown followed by
// "%" (a letter from the list or a typed text: T -> 'T%', TP -> 'TP%'). Rows
// without a class number are never exported. Rows come in the table's own
// order (the pool by id, the catalogue by control number); prices go to the
// workbook as amounts.

#include "common/db/search/column_width.h"
#include "common/db/guard/recordset.h"
#include "common/notice/notice.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::marcbatch {

inline constexpr char kAllClasses[] = "所有类别";
inline constexpr char kCatalogueTitle[] = "图书目录";
inline constexpr char kNoCatalogueRows[] = "没有符合条件的记录！";

// "所有类别", then the first character of every class pattern of para.flh1
// (trimmed, in ascending order). Throws db::DbError.
QStringList CatalogueClassList(db::Database& db);

QString CatalogueClassPattern(const QString& shownClass);
// The class numbers of the pool or of the catalogue, for the class box's width.
db::TextColumn CatalogueClassColumn(bool pool);

// sm,zzmc,isbn,cbs,cbn,flh,jg of the matching rows, read-only; none, and no
// row read, for a class longer than the column holds. Throws db::DbError.
db::Recordset OpenCatalogueList(db::Database& db, bool pool, const QString& shownClass);

// "题  名", "作  者", "ISBN", "出版社", "出版时间", "分类号", "价  格".
QStringList CatalogueHeadings();

// "导出日期：" + the short date + "      图书类别：" + the class text shown.
QString CatalogueInfoLine(const QDate& today, const QString& shownClass);

// The library name (without the characters a file name cannot hold) +
// "图书目录" + the digits of today's short date: "某馆图书目录2026310".
QString ProposedCatalogueFileName(const QString& libraryName, const QDate& today);

// The workbook under the title "图书目录", with the headings above.
Outcome<bool> ExportCatalogueList(const QString& libraryName, const db::Recordset& rows, const QString& fileName,
                                  const QString& infoLine);

}  // namespace folium::marcbatch
