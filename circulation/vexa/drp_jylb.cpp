/*
 * Lays out and binds the printed loan list of one reader. makeDrp_jylb builds an empty layout with
 * five sections in this order: report header, page header, detail, page footer and report footer.
 * loanListRows copies the desk grid's visible text into a result table. boundLoanList sets that
 * table as the data source, ties each detail box to a column, and writes the library and reader
 * into the header captions. printLoanList builds the bound report and shows it.
 */
#include "drp_jylb.h"

#include "common/report/printed_list.h"

#include <QTableWidget>

namespace folium::vexa {

using report::Alignment;
using report::FunctionType;
using report::ListColumn;
using report::Report;
using report::Section;
using report::SectionKind;

std::unique_ptr<Report> makeDrp_jylb() {
    std::unique_ptr<Report> drp = report::newListReport(QStringLiteral("打印单个读者借阅明细表"));
    Section& head = drp->addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1500);
    report::addListTitle(head, QStringLiteral("label1"), 0, 100, 9900, 450, QStringLiteral("图书借阅明细表"));
    head.addLabel(QStringLiteral("label15"), 200, 700, 1100, 300, QStringLiteral("读者姓名："));
    head.addLabel(QStringLiteral("label16"), 1300, 700, 2400, 300);
    head.addLabel(QStringLiteral("label17"), 5200, 700, 1100, 300, QStringLiteral("读者单位："));
    head.addLabel(QStringLiteral("label18"), 6300, 700, 3600, 300);
    head.addLine(QStringLiteral("Line1"), 100, 1030, 9800);
    head.addLabel(QStringLiteral("label19"), 200, 1120, 1100, 300, QStringLiteral("读者类型："));
    head.addLabel(QStringLiteral("label20"), 1300, 1120, 2400, 300);
    head.addLabel(QStringLiteral("label21"), 5200, 1120, 1100, 300, QStringLiteral("读者证号："));
    head.addLabel(QStringLiteral("label22"), 6300, 1120, 3600, 300);

    // The page captions and the detail fields share these six column boxes, so each value prints
    // under its caption.
    const QList<ListColumn> columns = {{100, 3700}, {3900, 1200}, {5150, 1300}, {6500, 1150}, {7700, 1150}, {8900, 1000}};
    Section& page = drp->addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 400);
    report::addColumnCaptions(page, 30,
                              {QStringLiteral("题　　　名"), QStringLiteral("条码号"), QStringLiteral("索书号"),
                               QStringLiteral("借出日期"), QStringLiteral("应还日期"), QStringLiteral("单　　价")},
                              columns, 50, 300);
    page.addLine(QStringLiteral("Line2"), 100, 380, 9800);

    Section& detail = drp->addSection(SectionKind::Detail, QStringLiteral("Detail"), 360);
    // The box names do not follow the column order: text5 and text2 fill the fourth and fifth
    // columns. boundLoanList binds them by name.
    report::addColumnFields(detail,
                            {QStringLiteral("text1"), QStringLiteral("text3"), QStringLiteral("text4"),
                             QStringLiteral("text5"), QStringLiteral("text2"), QStringLiteral("text6")},
                            columns, 40, 280);
    // Only the price column is right-aligned.
    detail.controls(QStringLiteral("text6")).setAlignment(Alignment::Right);
    detail.addLine(QStringLiteral("Line3"), 100, 350, 9800);

    Section& foot = drp->addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 400);
    foot.addLine(QStringLiteral("Line4"), 100, 20, 9800);
    report::addPageOfPages(foot, 4000, 80);

    Section& total = drp->addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 450);
    total.addLabel(QStringLiteral("Label50"), 6600, 80, 1100, 300, QStringLiteral("合计金额："));
    // This box takes its data field in boundLoanList; it sits under the 合计金额 caption.
    total.addFunction(QStringLiteral("Function1"), 7700, 80, 2200, 300).setAlignment(Alignment::Right);
    total.addLabel(QStringLiteral("Label51"), 200, 80, 1100, 300, QStringLiteral("合计数量："));
    // Counts the detail rows: the number of loans printed.
    total.addFunction(QStringLiteral("Function2"), 1300, 80, 1200, 300).setFunctionType(FunctionType::Count);
    return drp;
}

db::ResultTable loanListRows(const QTableWidget& grid) {
    db::ResultTable rows;
    rows.columns = {QStringLiteral("sm"), QStringLiteral("tmh"), QStringLiteral("jc"),
                    QStringLiteral("jcrq"), QStringLiteral("yhrq"), QStringLiteral("jg")};
    // A cell that was never filled reads as empty, not as a null item.
    auto cell = [&grid](int r, int c) {
        const QTableWidgetItem* item = grid.item(r, c);
        return item ? item->text() : QString();
    };
    for (int r = 0; r < grid.rowCount(); ++r) {
        // Rows whose barcode (column 1) is empty are skipped. These are the blank lines the grid
        // keeps up to its minimum row count.
        if (cell(r, 1).isEmpty()) continue;  // the grid's empty design rows
        // The fields are taken from grid columns 2 (题名), 1 (条码号), 4 (索书号), 8, 9 (the dates) and 7
        // (单价). Because they are the grid's text, dates and prices print exactly as the desk shows
        // them.
        rows.rows << QVariantList{cell(r, 2), cell(r, 1), cell(r, 4), cell(r, 8), cell(r, 9), cell(r, 7)};
    }
    return rows;
}

std::unique_ptr<Report> boundLoanList(const QTableWidget& grid, const ListReader& reader, const QString& libraryName) {
    std::unique_ptr<Report> drp = makeDrp_jylb();
    drp->setDataSource(loanListRows(grid));
    // Sections are numbered from 1 in the order makeDrp_jylb added them: 1 is the report header, 3
    // the detail and 5 the report footer.
    Section& detail = drp->sections(3);
    detail.controls(QStringLiteral("text1")).setDataField(QStringLiteral("sm"));
    detail.controls(QStringLiteral("text3")).setDataField(QStringLiteral("tmh"));
    detail.controls(QStringLiteral("text4")).setDataField(QStringLiteral("jc"));
    detail.controls(QStringLiteral("text5")).setDataField(QStringLiteral("jcrq"));
    detail.controls(QStringLiteral("text2")).setDataField(QStringLiteral("yhrq"));
    detail.controls(QStringLiteral("text6")).setDataField(QStringLiteral("jg"));
    Section& total = drp->sections(5);
    // Counted from 1 like the sections, control 2 is Function1, under 合计金额, summed over the price.
    total.controls(2).setDataField(QStringLiteral("jg"));
    total.controls(QStringLiteral("Function2")).setDataField(QStringLiteral("tmh"));
    Section& head = drp->sections(1);
    // The library name goes before the title, replacing the caption the layout gave.
    head.controls(QStringLiteral("label1")).setCaption(libraryName + QStringLiteral("图书借阅明细表"));
    head.controls(QStringLiteral("label16")).setCaption(reader.name);
    head.controls(QStringLiteral("label18")).setCaption(reader.unit);
    head.controls(QStringLiteral("label20")).setCaption(reader.type);
    head.controls(QStringLiteral("label22")).setCaption(reader.card);
    return drp;
}

void printLoanList(const QTableWidget& grid, const ListReader& reader, const QString& libraryName) {
    // The report is built fresh for each print and released when show returns.
    boundLoanList(grid, reader, libraryName)->show();
}

}  // namespace folium::vexa
