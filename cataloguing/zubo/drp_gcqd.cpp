/*
 * Builds the holdings report from scratch on each call: the fonts first, then five sections added
 * in the order callers count them, with each control placed by left, top, width and height. The
 * date and location captions are left blank, and no data field is bound to the detail text boxes
 * here.
 */
#include "drp_gcqd.h"

namespace folium::zubo {

using report::Alignment;
using report::Font;
using report::FunctionType;
using report::Report;
using report::Section;
using report::SectionKind;

std::unique_ptr<Report> makeDrp_gcqd() {
    auto drp = std::make_unique<Report>(QStringLiteral("打印馆藏清单"));
    const QString song = QStringLiteral("宋体");
    const Font bold105{song, 10.5, true}, bold9{song, 9, true};
    // Default font for controls that set none: 宋体, 9 points, not bold.
    drp->setFont({song, 9, false});

    // The order of addSection matters, because sections are reached by position.
    Section& head = drp->addSection(SectionKind::ReportHeader, QStringLiteral("Section4"), 1155);
    head.addLabel(QStringLiteral("Label1"), 555, 0, 9690, 570, QStringLiteral("馆藏清单"))
        .setFont({song, 15.75, true})
        .setAlignment(Alignment::Center);
    head.addLabel(QStringLiteral("Label15"), 585, 780, 1395, 270, QStringLiteral("入藏日期：从")).setFont(bold105);
    // Label16 begins at 1995, just past Label15's right edge at 585 + 1395 = 1980; it and Label18
    // hold the two dates and have no caption here.
    head.addLabel(QStringLiteral("Label16"), 1995, 780, 1080, 270).setFont(bold105);
    head.addLabel(QStringLiteral("Label17"), 3180, 780, 620, 270, QStringLiteral("到"))
        .setFont(bold105)
        .setAlignment(Alignment::Center);
    head.addLabel(QStringLiteral("Label18"), 3850, 780, 1620, 270).setFont(bold105);
    // Line5 at 1065 runs just under the captions, whose bottom edge is at 780 + 270 = 1050.
    head.addLine(QStringLiteral("Line5"), 75, 1065, 10050);
    head.addLabel(QStringLiteral("Label19"), 6255, 780, 1170, 270, QStringLiteral("馆藏地址：")).setFont(bold105);
    head.addLabel(QStringLiteral("Label20"), 7410, 780, 1080, 270).setFont(bold105);

    Section& page = drp->addSection(SectionKind::PageHeader, QStringLiteral("Section2"), 300);
    page.addLabel(QStringLiteral("Label3"), 555, 30, 2850, 225, QStringLiteral("题　　　名")).setFont(bold9);
    page.addLabel(QStringLiteral("Label5"), 3525, 30, 1170, 225, QStringLiteral("著　　者")).setFont(bold9);
    page.addLabel(QStringLiteral("Label7"), 6270, 30, 840, 225, QStringLiteral("索书号")).setFont(bold9);
    page.addLabel(QStringLiteral("Label8"), 7860, 30, 1125, 225, QStringLiteral("条码号")).setFont(bold9);
    // Left to right the captions read 题名, 著者, ISBN (at 4755), 索书号, 条码号 and 价格, whatever order they
    // are added in.
    page.addLabel(QStringLiteral("Label9"), 4755, 30, 1110, 225, QStringLiteral("ISBN")).setFont(bold9);
    page.addLine(QStringLiteral("Line3"), 75, 285, 10050);
    page.addLabel(QStringLiteral("Label10"), 9075, 30, 1125, 225, QStringLiteral("价　格")).setFont(bold9);

    Section& detail = drp->addSection(SectionKind::Detail, QStringLiteral("Section1"), 330);
    // Each text box starts under its caption's left edge; for example, Text4 sits at 4755 under
    // ISBN and Text6 at 9075 under 价格.
    detail.addTextBox(QStringLiteral("Text1"), 555, 60, 2850, 240);
    detail.addTextBox(QStringLiteral("Text3"), 3525, 60, 1170, 240);
    detail.addTextBox(QStringLiteral("Text4"), 4755, 60, 1485, 240);
    detail.addTextBox(QStringLiteral("Text5"), 6270, 60, 1560, 240);
    detail.addTextBox(QStringLiteral("Text2"), 7890, 45, 1140, 255);
    detail.addLine(QStringLiteral("Line1"), 75, 330, 10050);
    detail.addTextBox(QStringLiteral("Text6"), 9075, 45, 1125, 225);

    Section& foot = drp->addSection(SectionKind::PageFooter, QStringLiteral("Section3"), 375);
    foot.addLabel(QStringLiteral("Label2"), 7500, 120, 465, 240, QStringLiteral("%P"));
    // By left edge the footer reads Label4, Label11, Label6, Label2, Label13.
    foot.addLabel(QStringLiteral("Label4"), 6195, 120, 255, 240, QStringLiteral("第"));
    foot.addLabel(QStringLiteral("Label6"), 6840, 120, 630, 240, QStringLiteral("页，共"));
    foot.addLabel(QStringLiteral("Label11"), 6495, 120, 330, 240, QStringLiteral("%p"));
    foot.addLabel(QStringLiteral("Label13"), 7965, 120, 255, 240, QStringLiteral("页"));
    foot.addLine(QStringLiteral("Line4"), 75, 60, 10050);

    Section& total = drp->addSection(SectionKind::ReportFooter, QStringLiteral("Section5"), 360);
    total.addLabel(QStringLiteral("Label12"), 7905, 30, 1125, 225, QStringLiteral("合计金额："))
        .setFont(bold9)
        .setAlignment(Alignment::Right);
    // Function1 sits under the price column at 9075 and keeps its default function type; only
    // Function2 is set to Count.
    total.addFunction(QStringLiteral("Function1"), 9075, 30, 1125, 225);
    total.addLabel(QStringLiteral("Label14"), 585, 30, 1125, 225, QStringLiteral("合计数量："))
        .setFont(bold9)
        .setAlignment(Alignment::Right);
    // Function2 starts at 1755, just after Label14 ends at 585 + 1125 = 1710.
    total.addFunction(QStringLiteral("Function2"), 1755, 30, 1125, 225).setFunctionType(FunctionType::Count);
    return drp;
}

}  // namespace folium::zubo
