/*
 * Builds the "采购打印" report and binds one list's rows to it. makeDrp_cgdy adds five sections in
 * order: a report header (title, batch, order number, date), a page header of column headings, a
 * detail row of six text boxes, a page footer with page numbering, and a report footer with two
 * totals. boundPurchaseList then reaches sections and controls by position, counted from 1 in the
 * order they were added. Reordering or inserting any addSection, addLabel, addLine or addTextBox
 * call here shifts what those indices hit.
 */
#include "drp_cgdy.h"

#include "common/report/report.h"

namespace folium::yelk {

using report::Alignment;
using report::Font;
using report::Report;
using report::Section;
using report::SectionKind;

std::unique_ptr<Report> makeDrp_cgdy() {
    auto drp = std::make_unique<Report>(QStringLiteral("采购打印"));
    // The default font for every control that does not set its own.
    drp->setFont({QStringLiteral("宋体"), 9, false});
    const Font title{QStringLiteral("宋体"), 15, true};
    const Font heading{QStringLiteral("宋体"), 10.5, true};

    // Controls 1, 3, 5 and 7 of this section (Label1, Label3, Label5, Label7) are the blank
    // captions that boundPurchaseList fills.
    Section& head = drp->addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 855);
    head.addLabel(QStringLiteral("Label1"), 567, 0, 7938, 390).setFont(title).setAlignment(Alignment::Center);
    head.addLabel(QStringLiteral("Label2"), 555, 540, 765, 270, QStringLiteral("批　号："));
    head.addLabel(QStringLiteral("Label3"), 1365, 540, 1035, 270);
    head.addLabel(QStringLiteral("Label4"), 2820, 540, 945, 270, QStringLiteral("订单编号："));
    head.addLabel(QStringLiteral("Label5"), 3810, 540, 1290, 270);
    head.addLabel(QStringLiteral("Label6"), 5670, 540, 960, 270, QStringLiteral("打印日期："));
    head.addLabel(QStringLiteral("Label7"), 6660, 540, 1245, 270);
    head.addLine(QStringLiteral("Line1"), 150, 810, 9120);

    Section& page = drp->addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 345);
    page.addLine(QStringLiteral("Line2"), 150, 345, 9120);
    page.addLabel(QStringLiteral("Label8"), 555, 60, 2520, 270, QStringLiteral("题　　　　　名")).setFont(heading);
    page.addLabel(QStringLiteral("Label9"), 3090, 60, 1410, 270, QStringLiteral("出版社")).setFont(heading);
    page.addLabel(QStringLiteral("Label10"), 4620, 60, 870, 270, QStringLiteral("价　格")).setFont(heading);
    page.addLabel(QStringLiteral("Label11"), 5550, 60, 1080, 270, QStringLiteral("数　量"))
        .setFont(heading)
        .setAlignment(Alignment::Center);
    page.addLabel(QStringLiteral("Label12"), 6690, 60, 1230, 270, QStringLiteral("金　额"))
        .setFont(heading)
        .setAlignment(Alignment::Center);
    page.addLabel(QStringLiteral("Label13"), 7995, 45, 930, 270, QStringLiteral("采购员")).setFont(heading);

    Section& detail = drp->addSection(SectionKind::Detail, QStringLiteral("Detail"), 360);
    detail.addLine(QStringLiteral("Line3"), 150, 360, 9120);
    // The six boxes follow Line3, so they are the detail's controls 2 to 7, in the column order
    // sm, cbs, jg, quantity, je, dgy.
    detail.addTextBox(QStringLiteral("Text1"), 570, 75, 2520, 285);
    detail.addTextBox(QStringLiteral("Text2"), 3120, 75, 1380, 285);
    detail.addTextBox(QStringLiteral("Text3"), 4605, 75, 885, 285).setMoney(true);
    detail.addTextBox(QStringLiteral("Text4"), 5550, 75, 1080, 285).setAlignment(Alignment::Center);
    detail.addTextBox(QStringLiteral("Text5"), 6690, 75, 1200, 285).setAlignment(Alignment::Center).setMoney(true);
    detail.addTextBox(QStringLiteral("Text6"), 7935, 75, 1065, 285);

    Section& foot = drp->addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 315);
    const int lefts[5] = {555, 870, 1245, 1920, 2385};
    const int widths[5] = {255, 330, 630, 435, 255};
    // Together the five labels read "第 %p 页，共 %P 页": the page number and the page count between
    // fixed words.
    const char* texts[5] = {"第", "%p", "页，共", "%P", "页"};
    for (int i = 0; i < 5; ++i)
        foot.addLabel(QStringLiteral("Label%1").arg(14 + i), lefts[i], 45, widths[i], 270, QString::fromUtf8(texts[i]));

    Section& total = drp->addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 465);
    total.addLabel(QStringLiteral("Label19"), 585, 60, 1125, 270, QStringLiteral("合　　计")).setFont(heading);
    // Function1 sits under the quantity column and Function2, formatted as money, under the amount
    // column; they are controls 2 and 3 of this section.
    total.addFunction(QStringLiteral("Function1"), 5505, 60, 1155, 270).setAlignment(Alignment::Center);
    total.addFunction(QStringLiteral("Function2"), 6705, 60, 1200, 270).setAlignment(Alignment::Center).setMoney(true);
    return drp;
}

std::unique_ptr<Report> boundPurchaseList(const db::ResultTable& rows, const QString& title, const QString& batch,
                                          const QString& orderNumber, const QDate& printed) {
    std::unique_ptr<Report> drp = makeDrp_cgdy();
    drp->setDataSource(rows);
    // Section 1 is the report header. Its controls 1, 3, 5 and 7 are the title label and the empty
    // labels beside 批号, 订单编号 and 打印日期.
    Section& head = drp->sections(1);
    head.controls(1).setCaption(title);
    head.controls(3).setCaption(batch);
    head.controls(5).setCaption(orderNumber);
    head.controls(7).setCaption(printed);
    Section& detail = drp->sections(3);
    // Text1 to Text6 take columns 0 to 5. QList::value gives an empty name for a column the table
    // lacks.
    for (int i = 0; i < 6; ++i) detail.controls(i + 2).setDataField(rows.columns.value(i));
    Section& total = drp->sections(5);
    // Column 3 is the quantity (sl, or yssl on the acceptance list) and column 4 is je, so the
    // totals follow whichever list was read.
    total.controls(2).setDataField(rows.columns.value(3));
    total.controls(3).setDataField(rows.columns.value(4));
    return drp;
}

}  // namespace folium::yelk
