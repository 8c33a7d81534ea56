/*
 * Lays out and binds the printed reservation list. makeDrp_yjqd builds an empty layout of five
 * sections: a header with the title, date range and print date; a page header of six captions; a
 * detail row; a page-of-pages footer; and a footer counting the rows. boundReservationList
 * attaches the given result table, ties the detail boxes to its columns by name, and writes the
 * title and dates into the header.
 */
#include "drp_yjqd.h"

#include "common/report/printed_list.h"

namespace folium::vexa {

using report::FunctionType;
using report::ListColumn;
using report::Report;
using report::Section;
using report::SectionKind;

std::unique_ptr<Report> makeDrp_yjqd() {
    std::unique_ptr<Report> drp = report::newListReport(QStringLiteral("打印预约回库清单"));
    Section& head = drp->addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1150);
    report::addListTitle(head, QStringLiteral("label1"), 0, 100, 10400, 450, QStringLiteral("图书预约清单"));
    head.addLabel(QStringLiteral("label15"), 585, 700, 1400, 300, QStringLiteral("日期范围：从"));
    head.addLabel(QStringLiteral("label16"), 2030, 700, 1100, 300);
    head.addLabel(QStringLiteral("label17"), 3165, 700, 340, 300, QStringLiteral("到"));
    head.addLabel(QStringLiteral("label22"), 3525, 700, 1300, 300);
    head.addLabel(QStringLiteral("label19"), 5115, 700, 1100, 300, QStringLiteral("打印日期："));
    head.addLabel(QStringLiteral("label18"), 6225, 700, 1500, 300);
    head.addLine(QStringLiteral("Line1"), 500, 1080, 9900);

    // Not const: after the captions are placed, the detail row shifts one box.
    QList<ListColumn> columns = {{555, 2950}, {3525, 1200}, {4755, 1500}, {6270, 1550}, {7860, 1200}, {9075, 1300}};
    Section& page = drp->addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 400);
    report::addColumnCaptions(page, 30,
                              {QStringLiteral("题　　　名"), QStringLiteral("条码号"), QStringLiteral("索书号"),
                               QStringLiteral("预约姓名"), QStringLiteral("单  位"), QStringLiteral("预约有效期")},
                              columns, 50, 300);
    page.addLine(QStringLiteral("Line2"), 500, 380, 9900);

    Section& detail = drp->addSection(SectionKind::Detail, QStringLiteral("Detail"), 360);
    // Only the detail field of column 4 moves, from 7860 to 7890; its caption keeps the original
    // left edge.
    columns[4].left = 7890;  // the unit's box stands a little right of its caption
    report::addColumnFields(detail,
                            {QStringLiteral("text1"), QStringLiteral("text3"), QStringLiteral("text4"),
                             QStringLiteral("text5"), QStringLiteral("text2"), QStringLiteral("text6")},
                            columns, 40, 280);
    detail.addLine(QStringLiteral("Line3"), 500, 350, 9900);

    Section& foot = drp->addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 400);
    // Unlike the loan list, this footer has no rule line above the page numbers.
    report::addPageOfPages(foot, 4300, 80);

    Section& total = drp->addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 450);
    total.addLabel(QStringLiteral("Label51"), 585, 80, 1100, 300, QStringLiteral("合计数量："));
    // Counts the printed rows; boundReservationList binds it to tmh.
    total.addFunction(QStringLiteral("Function1"), 1700, 80, 1200, 300).setFunctionType(FunctionType::Count);
    return drp;
}

std::unique_ptr<Report> boundReservationList(const db::ResultTable& rows, const QString& libraryName,
                                             const QString& title, const QString& start, const QString& end,
                                             const QDate& printed) {
    std::unique_ptr<Report> drp = makeDrp_yjqd();
    drp->setDataSource(rows);
    Section& detail = drp->sections(3);
    // Pairs of detail box and column. text5 and text2 take the reserver's name and unit in the
    // fourth and fifth columns, and text6 takes sxrq under 预约有效期.
    const char* fields[][2] = {{"text1", "tm"}, {"text3", "tmh"}, {"text4", "ssh"},
                               {"text5", "dzxm"}, {"text2", "dzdw"}, {"text6", "sxrq"}};
    for (const auto& f : fields)
        detail.controls(QString::fromLatin1(f[0])).setDataField(QString::fromLatin1(f[1]));
    Section& total = drp->sections(5);
    total.controls(QStringLiteral("Function1")).setDataField(QStringLiteral("tmh"));
    Section& head = drp->sections(1);
    // `title` follows the library name and replaces the layout's 图书预约清单.
    head.controls(QStringLiteral("label1")).setCaption(libraryName + title);
    head.controls(QStringLiteral("label16")).setCaption(start);
    head.controls(QStringLiteral("label22")).setCaption(end);
    // Start and end are printed as given. Only the print date is formatted here, as yyyy-MM-dd.
    head.controls(QStringLiteral("label18")).setCaption(printed.toString(QStringLiteral("yyyy-MM-dd")));
    return drp;
}

}  // namespace folium::vexa
