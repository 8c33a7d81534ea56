#pragma once
// The printed reader list drp_dzqd: title (library name + "读者清单"), the
// criterion ("读者单位：" or "读者类型：" and its value), one line per reader
// (证号, 姓名, 性别, type or unit, 办证日期, 有效期至), "第 n 页，共 m 页" under
// each page and "合　　　　计：" with the count and "  人" at the end. Shown as
// a print preview, from which the operator prints.

#include "db/result_table.h"

#include <QString>

class QPainter;
class QPrinter;

namespace folium::jimu {

struct ReaderListReport {
    QString libraryName;
    bool byType = false;     // false: the readers of one unit
    QString criterion;       // the unit or type
    db::ResultTable rows;    // sel_dzqd's rows
};

// The texts of the list, for the preview and for tests.
QString reportTitle(const ReaderListReport& r);
QString criterionLabel(const ReaderListReport& r);
QStringList columnHeadings(const ReaderListReport& r);
QStringList detailLine(const ReaderListReport& r, int row);
QString totalLine(const ReaderListReport& r);

// Draws every page on the printer.
void paintReaderList(const ReaderListReport& r, QPrinter& printer);
// The print preview; true when the operator printed.
bool previewReaderList(const ReaderListReport& r);

}  // namespace folium::jimu
