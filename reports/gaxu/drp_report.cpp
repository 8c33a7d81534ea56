/*
 * Builds the one banded print design that all report centre reports share, and fills it for a run.
 * makeDrp adds five sections in a fixed order, with controls at fixed places. layOut reaches
 * sections and controls by their 1-based position in that order, while bindResult reaches the
 * boxes and the total by name. Call the three in that order on a fresh design: layOut may change
 * Function1's type, and bindResult reads that type.
 */
#include "drp_report.h"

#include "common/db/dates.h"
#include "common/report/report.h"

namespace folium::gaxu {

using report::Alignment;
using report::Font;
using report::FunctionType;
using report::Report;
using report::Section;
using report::SectionKind;

namespace {

const QString kSong = QStringLiteral("宋体");

Font bold(double points) { return {kSong, points, true}; }

}  // namespace

std::unique_ptr<Report> makeDrp() {
    auto drp = std::make_unique<Report>(QStringLiteral("DataReport1"));
    drp->page().setMargins(1000, 1000, 1000, 1000);
    drp->setFont({kSong, 9, false});

    // layOut writes by position: the title as control 1, the second line's caption as 2 and its
    // value as 3. Reordering these adds shifts what it writes.
    Section& head = drp->addSection(SectionKind::ReportHeader, QStringLiteral("Section4"), 855);
    head.addLabel(QStringLiteral("Label1"), 570, 0, 9090, 465).setFont(bold(15)).setAlignment(Alignment::Center);
    head.addLabel(QStringLiteral("Label6"), 570, 555, 1170, 270, QStringLiteral("打印日期：")).setFont(bold(10.5));
    head.addLabel(QStringLiteral("Label7"), 1800, 570, 3885, 270).setFont(bold(10.5));
    head.addLine(QStringLiteral("Line3"), 15, 840, 9840);

    // Line1 comes first, so the five headings are controls 2 to 6, the range that layOut's heading
    // loop writes.
    Section& page = drp->addSection(SectionKind::PageHeader, QStringLiteral("Section2"), 375);
    page.addLine(QStringLiteral("Line1"), 15, 360, 9840);
    page.addLabel(QStringLiteral("Label2"), 585, 45, 1125, 330).setFont(bold(12));
    page.addLabel(QStringLiteral("Label3"), 1830, 45, 990, 330).setFont(bold(12));
    page.addLabel(QStringLiteral("Label4"), 3315, 45, 1125, 330).setFont(bold(12));
    page.addLabel(QStringLiteral("Label5"), 5505, 45, 2040, 330).setFont(bold(12));
    page.addLabel(QStringLiteral("Label17"), 7560, 45, 2235, 330).setFont(bold(12));

    // bindResult binds the boxes by name, so Line2 sitting among them does not matter.
    Section& detail = drp->addSection(SectionKind::Detail, QStringLiteral("Section1"), 345);
    detail.addTextBox(QStringLiteral("Text1"), 585, 60, 1260, 270).setFont(bold(9));
    detail.addTextBox(QStringLiteral("Text2"), 1830, 60, 1425, 270).setFont(bold(9));
    detail.addLine(QStringLiteral("Line2"), 0, 330, 9840);
    detail.addTextBox(QStringLiteral("Text3"), 3285, 60, 2250, 270).setFont(bold(9));
    detail.addTextBox(QStringLiteral("Text4"), 5535, 60, 1950, 270).setFont(bold(9));
    detail.addTextBox(QStringLiteral("Text5"), 7560, 60, 2235, 270).setFont(bold(9));

    Section& foot = drp->addSection(SectionKind::PageFooter, QStringLiteral("Section3"), 300);
    foot.addLabel(QStringLiteral("Label10"), 570, 30, 255, 240, QStringLiteral("第")).setAlignment(Alignment::Center);
    foot.addLabel(QStringLiteral("Label11"), 870, 30, 375, 240, QStringLiteral("%p")).setAlignment(Alignment::Center);
    foot.addLabel(QStringLiteral("Label12"), 1290, 30, 630, 240, QStringLiteral("页，共")).setAlignment(Alignment::Center);
    foot.addLabel(QStringLiteral("Label13"), 1935, 30, 435, 240, QStringLiteral("%P")).setAlignment(Alignment::Center);
    foot.addLabel(QStringLiteral("Label14"), 2400, 30, 300, 240, QStringLiteral("页")).setAlignment(Alignment::Center);

    // Function1 is control 1 and Label16 is control 3; for money layouts, layOut replaces
    // Label16's "条记录" with "元".
    Section& total = drp->addSection(SectionKind::ReportFooter, QStringLiteral("Section5"), 360);
    total.addFunction(QStringLiteral("Function1"), 7605, 45, 735, 255)
        .setFunctionType(FunctionType::Count)
        .setFont(bold(10.5))
        .setAlignment(Alignment::Center);
    total.addLabel(QStringLiteral("Label15"), 7380, 45, 345, 255, QStringLiteral("共")).setFont(bold(10.5));
    total.addLabel(QStringLiteral("Label16"), 8280, 45, 810, 255, QStringLiteral("条记录")).setFont(bold(10.5));
    return drp;
}

// DateRange writes its own caption and both dates, and Number writes the layout's label and the
// start number as typed. PrintDate and Money keep the design's "打印日期：" and set only the value, to
// today.
void layOut(Report& drp, const reports::ReportLayout& layout, const LayoutTexts& texts) {
    using reports::LayoutShape;
    drp.setCaption(QStringLiteral("打印") + texts.reportName);
    Section& head = drp.sections(1);
    head.controls(1).setCaption(texts.libraryName + texts.reportName);
    switch (layout.shape) {
    case LayoutShape::DateRange:
        head.controls(2).setCaption(QStringLiteral("统计日期："));
        head.controls(3).setCaption(db::dateText(texts.start) + QStringLiteral(" 至 ") +
                                    db::dateText(texts.end));
        break;
    case LayoutShape::Number:
        head.controls(2).setCaption(layout.numberLabel);
        head.controls(3).setCaption(texts.startNumber);
        break;
    case LayoutShape::PrintDate:
    case LayoutShape::Money:
        head.controls(3).setCaption(texts.today);
        break;
    }
    Section& page = drp.sections(2);
    // QList::value gives an empty string past the end, so a layout with three headings leaves
    // headings 4 and 5 blank.
    for (int i = 0; i < 5; ++i) page.controls(i + 2).setCaption(layout.headings.value(i));
    if (layout.shape == LayoutShape::Money) {
        Section& total = drp.sections(5);
        total.controls(1).setFunctionType(0);
        total.controls(3).setCaption(QStringLiteral("元"));
    }
}

// The column count is checked before the data source is set: a three-column result throws with 3
// in its message. Columns past the fifth stay unbound.
void bindResult(Report& drp, const db::ResultTable& rows) {
    if (rows.columnCount() < 5)
        throw report::ReportError(QStringLiteral("报表结果只有 %1 列，至少要有 5 列").arg(rows.columnCount()));
    drp.setDataSource(rows);
    Section& detail = drp.sections(3);
    const char* boxes[] = {"Text1", "Text2", "Text3", "Text4", "Text5"};
    for (int i = 0; i < 5; ++i) detail.controls(QString::fromLatin1(boxes[i])).setDataField(rows.columns[i]);
    // A sum adds column 4 exactly (amounts come as money and print "20.50"); a
    // count stays without a field and counts the rows, an empty last column included.
    report::Control& total = drp.sections(5).controls(QStringLiteral("Function1"));
    // Only a Sum type, as layOut may leave it, gets column 4, the column Text5 shows; a count gets
    // no field.
    if (total.functionType() == FunctionType::Sum) total.setDataField(rows.columns[4]);
}

}  // namespace folium::gaxu
