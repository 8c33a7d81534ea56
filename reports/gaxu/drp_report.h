#pragma once
// The report centre's printed report `drp`: one banded design for every
// report (a title, a second header line, five columns, page numbers and a
// closing total), made afresh for each showing, and what a report's layout
// and its result set on it.
//
//   std::unique_ptr<report::Report> drp = makeDrp();
//   layOut(*drp, *reports::findLayout(key), texts);   // caption, title, header line, headings, total
//   bindResult(*drp, rows);                           // columns 0..4 to the five boxes, 4 to the total
//   drp->show();

#include "reports/routines/report_layouts.h"

#include "common/db/result_table.h"

#include <QDate>
#include <QString>

#include <memory>

namespace folium::report {
class Report;
}

namespace folium::gaxu {

// The design, without data.
std::unique_ptr<report::Report> makeDrp();

// What a layout reads besides its member's row.
struct LayoutTexts {
    QString reportName;   // the list item's text
    QString libraryName;
    QDate start, end;     // the date pickers
    QString startNumber;  // Text1 as typed
    QDate today;
};

// Sets the window caption "打印" + name, the title library + name, the second
// header line of the layout's shape, the five headings and, for a money
// layout, the closing total as a sum in "元".
void layOut(report::Report& drp, const reports::ReportLayout& layout, const LayoutTexts& texts);

// Attaches `rows` and binds their columns 0 to 4 to the detail boxes Text1 to
// Text5; the closing total sums column 4 (money layouts) or counts the rows.
// Throws report::ReportError for a result of fewer than five columns.
void bindResult(report::Report& drp, const db::ResultTable& rows);

}  // namespace folium::gaxu
