#pragma once
// The printed reader list, layout drp_dzqd: the library's name and "读者清单",
// the criterion ("读者单位：" or "读者类型：" and its value), one line per
// reader (证号, 姓名, 性别, type or unit, 办证日期, 有效期至), "第 n 页，共 m 页"
// under each page and "合　　　　计：" with the count and "  人" at the end.

#include "common/db/result_table.h"

#include <QString>

#include <memory>

namespace folium::report {
class Report;
}

namespace folium::jimu {

struct ReaderListReport {
    QString libraryName;
    bool byType = false;   // false: the readers of one unit
    QString criterion;     // the unit or type
    db::ResultTable rows;  // sel_dzqd's rows
};

// The design of the layout.
std::unique_ptr<report::Report> makeDrpDzqd();
// The layout set for one showing: captions, the fourth column and the rows.
std::unique_ptr<report::Report> readerListReport(const ReaderListReport& r);
// The print preview, from which the operator prints; true when he printed.
bool previewReaderList(const ReaderListReport& r);

}  // namespace folium::jimu
