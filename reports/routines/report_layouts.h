#pragma once
// The layouts of the fourteen reports as data: which header shape each one
// prints, its five column headings and, for the number shape, the label before
// the start number. The printed report (reports/gaxu) applies them.
//
//   DateRange  "统计日期：" start " 至 " end
//   PrintDate  "打印日期：" today
//   Number     the member's label, then the start number as typed
//   Money      as PrintDate; the closing total sums column 5, in "元"
//
// The match of a report's routine name is exact, letter case counting.

#include <QString>
#include <QStringList>

#include <optional>

namespace folium::reports {

enum class LayoutShape { DateRange, PrintDate, Number, Money };

struct ReportLayout {
    QString procedure;    // sel_jsqd
    QString routine;      // layout_jsqd
    LayoutShape shape = LayoutShape::PrintDate;
    QStringList headings;  // five
    QString numberLabel;   // Number shape only
};

const QList<ReportLayout>& reportLayouts();
// The layout of `procedure`, compared whole and with letter case; nothing without one.
std::optional<ReportLayout> findLayout(const QString& procedure);

}  // namespace folium::reports
