#pragma once
// The set-up the printed lists share (a reader's loans, the reservation lists,
// the reader list …): the report with 宋体 10 as its font, the title in the
// report header, one bold caption per column in the page header, one text box
// per column in the detail, and the page numbers in the page footer. Each list
// keeps its own sections, columns, texts and totals.
//
//   auto drp = newListReport(QStringLiteral("打印读者清单"));
//   Section& head = drp->addSection(SectionKind::ReportHeader, QStringLiteral("Section4"), 1200);
//   addListTitle(head, QStringLiteral("Label1"), 0, 60, 9600, 450);
//   const QList<ListColumn> columns = {{0, 1500}, {1500, 1500}};
//   addColumnCaptions(page, 4, {QStringLiteral("读者证号"), QStringLiteral("姓　名")}, columns, 60, 300);
//   addColumnFields(detail, {QStringLiteral("Text1"), QStringLiteral("Text2")}, columns, 45, 285,
//                   {QStringLiteral("dzzh"), QStringLiteral("dzxm")});
//   addPageOfPages(foot, 4000, 80);   // 第 | %p | 页，共 | %P | 页

#include "common/report/report.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace folium::report {

// Where a column of the list stands, twips.
struct ListColumn {
    int left = 0;
    int width = 0;
};

// A list report with this caption; 宋体 10 is the font of the controls added after.
std::unique_ptr<Report> newListReport(const QString& caption);

// The list's title label: 宋体 16 bold, centred.
Control& addListTitle(Section& head, const QString& name, int left, int top, int width, int height,
                      const QString& caption = {});

// One bold label per column, named Label<firstNumber>, Label<firstNumber + 1> …
void addColumnCaptions(Section& page, int firstNumber, const QStringList& captions, const QList<ListColumn>& columns,
                       int top, int height);

// One text box per column, named by `names`; `fields`, when given, are their data fields.
void addColumnFields(Section& detail, const QStringList& names, const QList<ListColumn>& columns, int top, int height,
                     const QStringList& fields = {});

// "第 n 页，共 m 页" as five labels (Label40 … Label44) from `left`: 第, %p, 页，共, %P, 页.
void addPageOfPages(Section& foot, int left, int top);

}  // namespace folium::report
