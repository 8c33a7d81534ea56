/*
 * Builds the shelf-list report anew on each call through the list-report helpers. One column table
 * places both the page-header captions and the detail fields, so each field sits under its
 * caption.
 */
#include "drp_pjqd.h"

#include "common/report/printed_list.h"

namespace folium::zubo {

using report::Alignment;
using report::FunctionType;
using report::ListColumn;
using report::Report;
using report::Section;
using report::SectionKind;

std::unique_ptr<Report> makeDrp_pjqd() {
    std::unique_ptr<Report> drp = report::newListReport(QStringLiteral("打印排架清单"));
    const report::Font bold{QStringLiteral("宋体"), 10.5, true};
    Section& head = drp->addSection(SectionKind::ReportHeader, QStringLiteral("Section4"), 1200);
    report::addListTitle(head, QStringLiteral("label1"), 300, 60, 9600, 500, QStringLiteral("图书排架清单"));
    head.addLabel(QStringLiteral("label13"), 300, 760, 1000, 280, QStringLiteral("类　别：")).setFont(bold);
    // label14, label16 and label18 are left blank here to hold the class, date and location of a
    // print.
    head.addLabel(QStringLiteral("label14"), 1300, 760, 1700, 280).setFont(bold);
    head.addLabel(QStringLiteral("label15"), 3200, 760, 1100, 280, QStringLiteral("打印日期：")).setFont(bold);
    head.addLabel(QStringLiteral("label16"), 4300, 760, 1500, 280).setFont(bold);
    head.addLabel(QStringLiteral("label17"), 6000, 760, 1100, 280, QStringLiteral("馆藏地址：")).setFont(bold);
    head.addLabel(QStringLiteral("label18"), 7100, 760, 2800, 280).setFont(bold);
    // Line1 spans 300 to 9900, the same span as the title and the columns.
    head.addLine(QStringLiteral("Line1"), 300, 1120, 9600);

    // Left and width of each column: call number 300 to 2100, title 2200 to 6500, author 6600 to
    // 8900, copies 9000 to 9900.
    const QList<ListColumn> columns = {{300, 1800}, {2200, 4300}, {6600, 2300}, {9000, 900}};
    Section& page = drp->addSection(SectionKind::PageHeader, QStringLiteral("Section2"), 360);
    // The caption labels are numbered from 2, giving Label2 to Label5.
    report::addColumnCaptions(page, 2,
                              {QStringLiteral("索书号"), QStringLiteral("题　　　名"), QStringLiteral("著　者"),
                               QStringLiteral("数　量")},
                              columns, 40, 280);
    page.addLine(QStringLiteral("Line2"), 300, 350, 9600);

    Section& detail = drp->addSection(SectionKind::Detail, QStringLiteral("Section1"), 330);
    report::addColumnFields(detail,
                            {QStringLiteral("text1"), QStringLiteral("text2"), QStringLiteral("text5"),
                             QStringLiteral("text6")},
                            columns, 40, 260);
    detail.controls(QStringLiteral("text6")).setAlignment(Alignment::Right);
    detail.addLine(QStringLiteral("Line3"), 300, 325, 9600);

    Section& foot = drp->addSection(SectionKind::PageFooter, QStringLiteral("Section3"), 400);
    report::addPageOfPages(foot, 4200, 80);

    Section& total = drp->addSection(SectionKind::ReportFooter, QStringLiteral("Section5"), 420);
    total.addLabel(QStringLiteral("label20"), 300, 80, 1000, 280, QStringLiteral("合　计")).setFont(bold);
    // Function1 counts the rows; it is shown under the title column and followed by 种.
    total.addFunction(QStringLiteral("Function1"), 2200, 80, 1200, 280)
        .setFunctionType(FunctionType::Count)
        .setAlignment(Alignment::Right);
    total.addLabel(QStringLiteral("label21"), 3450, 80, 400, 280, QStringLiteral("种"));
    // Function2 keeps its default function type and ends at 8900, just before 册 at 8950.
    total.addFunction(QStringLiteral("Function2"), 7700, 80, 1200, 280).setAlignment(Alignment::Right);
    total.addLabel(QStringLiteral("label22"), 8950, 80, 400, 280, QStringLiteral("册"));
    return drp;
}

}  // namespace folium::zubo
