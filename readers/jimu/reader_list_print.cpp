/*
 * Builds the reader list in two steps. makeDrpDzqd lays out the header, column captions, detail
 * line, page footer and total, always with the reader type in the fourth column. readerListReport
 * then looks its controls up by section position and name to set the title and criterion, switches
 * that column to the unit when the list is by type, and attaches the rows.
 */
#include "reader_list_print.h"

#include "common/report/printed_list.h"

namespace folium::jimu {

using report::Alignment;
using report::FunctionType;
using report::ListColumn;
using report::Report;
using report::SectionKind;

std::unique_ptr<Report> makeDrpDzqd() {
    std::unique_ptr<Report> r = report::newListReport(QStringLiteral("打印读者清单"));
    report::Section& head = r->addSection(SectionKind::ReportHeader, QStringLiteral("Section4"), 1200);
    report::addListTitle(head, QStringLiteral("Label1"), 0, 60, 9600, 450);
    head.addLine(QStringLiteral("Line1"), 0, 600, 9600);
    head.addLabel(QStringLiteral("Label2"), 0, 750, 1200, 300);
    head.addLabel(QStringLiteral("Label3"), 1200, 750, 4000, 300);

    // Left edge and width in twips for the six columns; they join end to end and reach 9600, the
    // width of the rules.
    const QList<ListColumn> columns = {{0, 1500}, {1500, 1500}, {3000, 900}, {3900, 2100}, {6000, 1800}, {7800, 1800}};
    report::Section& page = r->addSection(SectionKind::PageHeader, QStringLiteral("Section2"), 420);
    // The captions are numbered from 4, giving Label4 to Label9, so the fourth column's caption is
    // Label7.
    report::addColumnCaptions(page, 4,
                              {QStringLiteral("读者证号"), QStringLiteral("姓\u3000名"), QStringLiteral("性别"),
                               QStringLiteral("读者类型"), QStringLiteral("办证日期"), QStringLiteral("有效期至")},
                              columns, 60, 300);
    page.addLine(QStringLiteral("Line2"), 0, 400, 9600);

    report::Section& detail = r->addSection(SectionKind::Detail, QStringLiteral("Section1"), 360);
    report::addColumnFields(detail,
                            {QStringLiteral("Text1"), QStringLiteral("Text2"), QStringLiteral("Text3"),
                             QStringLiteral("Text4"), QStringLiteral("Text5"), QStringLiteral("Text6")},
                            columns, 45, 285,
                            {QStringLiteral("dzzh"), QStringLiteral("dzxm"), QStringLiteral("sex"),
                             QStringLiteral("dzlx"), QStringLiteral("bzrq"), QStringLiteral("yxq")});
    detail.addLine(QStringLiteral("Line3"), 0, 355, 9600);

    report::Section& foot = r->addSection(SectionKind::PageFooter, QStringLiteral("Section3"), 400);
    foot.addLabel(QStringLiteral("Label10"), 0, 60, 9600, 300, QStringLiteral("第%p页，共%P页"))
        .setAlignment(Alignment::Center);

    report::Section& end = r->addSection(SectionKind::ReportFooter, QStringLiteral("Section5"), 420);
    end.addLabel(QStringLiteral("Label11"), 5400, 60, 1800, 300, QStringLiteral("合\u3000\u3000\u3000\u3000计："));
    // Counts the detail rows, so the total is the number of readers listed.
    end.addFunction(QStringLiteral("Function1"), 7200, 60, 900, 300).setFunctionType(FunctionType::Count)
        .setAlignment(Alignment::Right);
    end.addLabel(QStringLiteral("Label12"), 8100, 60, 900, 300, QStringLiteral("  人"));
    return r;
}

std::unique_ptr<Report> readerListReport(const ReaderListReport& r) {
    std::unique_ptr<Report> drp = makeDrpDzqd();
    drp->sections(1).controls(QStringLiteral("Label1")).setCaption(r.libraryName + QStringLiteral("读者清单"));
    drp->sections(1).controls(QStringLiteral("Label2"))
        .setCaption(r.byType ? QStringLiteral("读者类型：") : QStringLiteral("读者单位："));
    drp->sections(1).controls(QStringLiteral("Label3")).setCaption(r.criterion);
    // Sections are counted in the order they were added: 1 is the report header, 2 the page header
    // and 3 the detail band. A list by type shows the unit in the fourth column, since every row
    // has the same type.
    drp->sections(2).controls(QStringLiteral("Label7"))
        .setCaption(r.byType ? QStringLiteral("读者单位") : QStringLiteral("读者类型"));
    drp->sections(3).controls(QStringLiteral("Text4"))
        .setDataField(r.byType ? QStringLiteral("dzdw") : QStringLiteral("dzlx"));
    drp->setDataSource(r.rows);
    return drp;
}

bool previewReaderList(const ReaderListReport& r) {
    // The report exists only for this call.
    return readerListReport(r)->show();
}

}  // namespace folium::jimu
