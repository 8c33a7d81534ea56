#pragma once
// A list of rows written into a new workbook (.xlsx, common/workbook), as the
// list forms export them:
//
//   row 1, column 1   the library name followed by the title
//   row 3, column 1   the information line
//   row 4             heading j in column j, in the order given
//   row 5 + i         record i (from 0, in the rows' order): field j (from 0) in column j + 1
//
// Every field of the rows is written, whatever the number of headings. Cells
// take the value as the rows deliver it, with its type (workbook.h): a Null
// field leaves its cell empty and the later fields keep their columns.
//
//   const Outcome<bool> done = ExportRecordset(libraryName, rs, fileName, QStringLiteral("图书目录"),
//                                              info, headings, {.money = {"jg"}});
//   ui::showNotice(done.notice);   // the form shows what happened
//
// The database hands over some values as plain integers or text; the types name
// those fields (as the rows name them, regardless of case) so that both databases
// give the same workbook:
//   money    whole cents -> the amount, shown with two places
//   dates    a date, or a date and time, in either database's form -> a date cell
//   numbers  a number some databases deliver as text (a sum, a numeric column)
//
// The workbook is written once, at the end, to the file name given (an existing
// file is replaced only by the complete workbook). The outcome is true with the
// notice "数据导出成功，保存为文件[" + file name + "]！", or false with the
// words of exportFailure (a folder that cannot be written, a full disk, a closed
// recordset, a money field that holds no amount …); a failed export writes
// nothing (a file already under the name stays as it was).

#include "common/db/guard/recordset.h"
#include "common/db/result_table.h"
#include "common/notice/notice.h"
#include "common/workbook/workbook.h"

#include <QString>
#include <QStringList>

namespace folium::listexport {

// Before the reason of an export that failed.
inline constexpr char kExportFailure[] = "导出报表错误，您可能未正确安装MS Excel。错误信息：";
// Before the reason when the file or its disk refused the workbook: the suite
// writes workbooks itself, so no advice about installing a program fits.
inline constexpr char kFileRefused[] = "导出报表错误：";

// The words of a workbook that could not be written: kFileRefused and the
// reason when the file was the cause, else `otherwise` and the reason.
QString exportFailure(const workbook::WorkbookError& e, const QString& otherwise = QString::fromUtf8(kExportFailure));

struct FieldTypes {
    QStringList money{};
    QStringList dates{};
    QStringList numbers{};
};

Outcome<bool> ExportRecordset(const QString& libraryName, const db::ResultTable& rows, const QString& fileName,
                              const QString& title, const QString& infoLine, const QStringList& headings,
                              const FieldTypes& types = {});
Outcome<bool> ExportRecordset(const QString& libraryName, const db::Recordset& rows, const QString& fileName,
                              const QString& title, const QString& infoLine, const QStringList& headings,
                              const FieldTypes& types = {});

}  // namespace folium::listexport
