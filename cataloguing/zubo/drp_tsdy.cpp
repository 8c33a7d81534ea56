/*
 * Builds the five-section book list report: title and print date, column heads, one detail row per
 * copy, page numbering, and a footer with a count and a sum. Sections and controls are numbered by
 * the order they are added, which is how callers reach Label1, Label7 and the footer functions.
 * Label1 and Label7 get no caption here.
 */
#include "drp_tsdy.h"

namespace folium::zubo {

using report::Alignment;
using report::Font;
using report::FunctionType;
using report::Report;
using report::Section;
using report::SectionKind;

// No caption is passed to the Report, unlike the barcode report.
std::unique_ptr<Report> makeDrp_tsdy() {
    auto drp = std::make_unique<Report>();
    const QString song = QStringLiteral("宋体");
    const Font bold105{song, 10.5, true}, bold12{song, 12, true}, bold9{song, 9, true};
    drp->setFont({song, 9, false});

    // The sections are added as header, page header, detail, page footer and report footer, which
    // makes them sections 1 to 5; changing this order renumbers them.
    Section& head = drp->addSection(SectionKind::ReportHeader, QStringLiteral("Section4"), 840);
    head.addLabel(QStringLiteral("Label1"), 567, 0, 8523, 465).setFont({song, 15, true}).setAlignment(Alignment::Center);
    head.addLabel(QStringLiteral("Label6"), 570, 555, 1170, 270, QStringLiteral("打印日期：")).setFont(bold105);
    head.addLabel(QStringLiteral("Label7"), 1800, 570, 1590, 270).setFont(bold105);
    // The rule sits at y 840, the header's own height, so it marks the header's bottom edge.
    head.addLine(QStringLiteral("Line3"), 15, 840, 9000);

    Section& page = drp->addSection(SectionKind::PageHeader, QStringLiteral("Section2"), 375);
    page.addLine(QStringLiteral("Line1"), 15, 360, 9000);
    page.addLabel(QStringLiteral("Label2"), 585, 45, 1125, 330, QStringLiteral("题    名")).setFont(bold12);
    page.addLabel(QStringLiteral("Label3"), 3705, 45, 990, 330, QStringLiteral("著   者")).setFont(bold12);
    page.addLabel(QStringLiteral("Label4"), 5235, 45, 1125, 330, QStringLiteral("条码号")).setFont(bold12);
    page.addLabel(QStringLiteral("Label5"), 6480, 45, 1125, 330, QStringLiteral("入库日期")).setFont(bold12);
    page.addLabel(QStringLiteral("Label17"), 7860, 45, 1305, 330, QStringLiteral("价  格")).setFont(bold12);

    Section& detail = drp->addSection(SectionKind::Detail, QStringLiteral("Section1"), 330);
    detail.addTextBox(QStringLiteral("Text1"), 585, 60, 3030, 270);
    detail.addTextBox(QStringLiteral("Text2"), 3705, 60, 1425, 270);
    detail.addLine(QStringLiteral("Line2"), 15, 330, 9000);
    detail.addTextBox(QStringLiteral("Text3"), 5205, 60, 1230, 270);
    detail.addTextBox(QStringLiteral("Text4"), 6510, 60, 1320, 270);
    detail.addTextBox(QStringLiteral("Text5"), 7860, 60, 1305, 270);

    Section& foot = drp->addSection(SectionKind::PageFooter, QStringLiteral("Section3"), 300);
    // Five labels give "第 n 页，共 m 页"; %p and %P stand for the page number and the page count.
    const char* pageTexts[] = {"第", "%p", "页，共", "%P", "页"};
    const int lefts[] = {570, 900, 1350, 2000, 2400};
    // The labels are named Label10 to Label14. The third one, "页，共", is 640 wide and the others
    // are 390.
    for (int i = 0; i < 5; ++i)
        foot.addLabel(QStringLiteral("Label%1").arg(10 + i), lefts[i], 30, i == 2 ? 640 : 390, 255,
                      QString::fromUtf8(pageTexts[i]))
            .setFont(bold9)
            .setAlignment(Alignment::Center);

    Section& total = drp->addSection(SectionKind::ReportFooter, QStringLiteral("Section5"), 852);
    // The footer's controls are numbered in this interleaved order: Function1, Label15, Function2,
    // Label8.
    total.addFunction(QStringLiteral("Function1"), 1785, 30, 735, 255)
        .setFunctionType(FunctionType::Count)
        .setFont(bold105);
    total.addLabel(QStringLiteral("Label15"), 570, 30, 1185, 255, QStringLiteral("合计数量：")).setFont(bold105);
    // Unlike Function1, Function2 gets no setFunctionType call, so it keeps whatever type
    // addFunction gives it.
    total.addFunction(QStringLiteral("Function2"), 7965, 30, 1290, 255).setFont(bold105);
    total.addLabel(QStringLiteral("Label8"), 6720, 30, 1200, 255, QStringLiteral("合计金额：")).setFont(bold105);
    return drp;
}

}  // namespace folium::zubo
