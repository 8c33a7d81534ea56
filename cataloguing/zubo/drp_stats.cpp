/*
 * Builds three statistics reports, by class, by document type and by cataloguer, from one shared
 * frame. listFrame adds the report header, page header, detail and page footer, each make function
 * adds its own header labels, and totals adds the report footer last. That order is why
 * sections(1), (3) and (5) reach the header, detail and footer. Each bound function builds its
 * report afresh, sets the rows as data source, binds detail fields and footer functions by
 * position to column names, and fills captions from StatsCaptions.
 */
#include "cataloguing/zubo/drp_stats.h"

#include "common/report/printed_list.h"

namespace folium::zubo {

using report::Alignment;
using report::ListColumn;
using report::Report;
using report::Section;
using report::SectionKind;

namespace {

// Title, page header captions, detail fields and page numbers, as the three share them.
Section& listFrame(Report& drp, int headHeight, const QStringList& captions, const QList<ListColumn>& columns) {
    // headHeight grows with the lines of labels the caller adds below the title.
    Section& head = drp.addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), headHeight);
    report::addListTitle(head, QStringLiteral("label1"), 0, 100, 9600, 450);
    Section& page = drp.addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 420);
    // The captions are numbered from 30, so the loop below reaches them as Label30, Label31 and so
    // on.
    report::addColumnCaptions(page, 30, captions, columns, 60, 300);
    for (int i = 0; i < captions.size(); ++i)
        page.controls(QStringLiteral("Label%1").arg(30 + i)).setAlignment(i == 0 ? Alignment::Left : Alignment::Center);
    page.addLine(QStringLiteral("Line2"), 200, 400, 9200);
    QStringList names;
    // One field per column; for example, six columns give text1 to text6, the names that fields()
    // binds.
    for (int i = 0; i < columns.size(); ++i) names << QStringLiteral("text%1").arg(i + 1);
    Section& detail = drp.addSection(SectionKind::Detail, QStringLiteral("Detail"), 330);
    report::addColumnFields(detail, names, columns, 30, 270);
    for (int i = 1; i < columns.size(); ++i) detail.controls(names[i]).setAlignment(Alignment::Center);
    Section& foot = drp.addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 400);
    foot.addLine(QStringLiteral("Line4"), 200, 20, 9200);
    report::addPageOfPages(foot, 4000, 80);
    // The header is returned so callers can add their own labels to it.
    return head;
}

// label16 and label18 stay blank for dates() to fill; the four labels run from 300 to 4400.
void dateRange(Section& head, const QString& caption, int top) {
    head.addLabel(QStringLiteral("label15"), 300, top, 1300, 300, caption);
    head.addLabel(QStringLiteral("label16"), 1600, top, 1200, 300);
    head.addLabel(QStringLiteral("label17"), 2850, top, 300, 300, QStringLiteral("到"));
    head.addLabel(QStringLiteral("label18"), 3200, top, 1200, 300);
}

// The report footer: a caption and a sum under each summed column.
Section& totals(Report& drp, const QString& caption, const QList<ListColumn>& columns, const QList<int>& summed) {
    Section& total = drp.addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 450);
    total.addLine(QStringLiteral("Line5"), 200, 20, 9200);
    // The caption takes the first column, so callers leave column 0 out of summed.
    total.addLabel(QStringLiteral("label50"), columns[0].left, 90, columns[0].width, 300, caption);
    for (int i = 0; i < summed.size(); ++i) {
        const ListColumn& c = columns[summed[i]];
        // Function i+1 goes under column summed[i]; for example, {1, 2, 3} on kFltjColumns puts
        // Function1 at 1450, Function2 at 2850 and Function3 at 4250.
        total.addFunction(QStringLiteral("Function%1").arg(i + 1), c.left, 90, c.width, 300)
            .setAlignment(Alignment::Center);
    }
    return total;
}

void dates(Report& drp, const StatsCaptions& c) {
    Section& head = drp.sections(1);
    // Relies on the labels dateRange adds, which each of the three reports has.
    head.controls(QStringLiteral("label16")).setCaption(c.start);
    head.controls(QStringLiteral("label18")).setCaption(c.end);
}

void fields(Report& drp, const QStringList& names) {
    for (int i = 0; i < names.size(); ++i)
        drp.sections(3).controls(QStringLiteral("text%1").arg(i + 1)).setDataField(names[i]);
}

void sums(Report& drp, const QStringList& names) {
    for (int i = 0; i < names.size(); ++i)
        drp.sections(5).controls(QStringLiteral("Function%1").arg(i + 1)).setDataField(names[i]);
}

// Each pair is a left edge and a width; all three tables start at 300, inside the lines drawn from
// 200 to 9400.
const QList<ListColumn> kFltjColumns = {{300, 1100}, {1450, 1350}, {2850, 1350}, {4250, 1700}, {6000, 1500}, {7650, 1500}};
const QList<ListColumn> kLxtjColumns = {{300, 2600}, {3000, 2000}, {5100, 2000}, {7200, 2200}};
const QList<ListColumn> kBmtjColumns = {{300, 2600}, {3200, 2900}, {6300, 2900}};

}  // namespace

std::unique_ptr<Report> makeDrp_fltj() {
    std::unique_ptr<Report> drp = report::newListReport(QStringLiteral("分类统计"));
    Section& head = listFrame(*drp, 1400,
                              {QStringLiteral("类　别"), QStringLiteral("种　数"), QStringLiteral("册　数"),
                               QStringLiteral("金额(元)"), QStringLiteral("金额百分比"), QStringLiteral("总量百分比")},
                              kFltjColumns);
    // Status and location share the line at 700 and the date range sits at 1030, hence a header of
    // 1400.
    head.addLabel(QStringLiteral("label13"), 300, 700, 1100, 300, QStringLiteral("图书状态："));
    head.addLabel(QStringLiteral("label14"), 1400, 700, 2400, 300);
    head.addLabel(QStringLiteral("label19"), 5000, 700, 1100, 300, QStringLiteral("馆藏地址："));
    head.addLabel(QStringLiteral("label20"), 6100, 700, 3300, 300);
    dateRange(head, QStringLiteral("入库日期：从"), 1030);
    Section& detail = drp->sections(3);
    detail.controls(QStringLiteral("text4")).setMoney(true);
    // A "%" after each share.
    detail.addLabel(QStringLiteral("label60"), 7450, 30, 200, 270, QStringLiteral("%"));
    detail.addLabel(QStringLiteral("label61"), 9150, 30, 250, 270, QStringLiteral("%"));
    // Sums go under 种数, 册数 and 金额; the two percentage columns get plain labels instead, filled
    // when the report is bound.
    Section& total = totals(*drp, QStringLiteral("合　计"), kFltjColumns, {1, 2, 3});
    total.controls(QStringLiteral("Function3")).setMoney(true);
    total.addLabel(QStringLiteral("label11"), kFltjColumns[4].left, 90, kFltjColumns[4].width, 300)
        .setAlignment(Alignment::Center);
    total.addLabel(QStringLiteral("label2"), kFltjColumns[5].left, 90, kFltjColumns[5].width, 300)
        .setAlignment(Alignment::Center);
    return drp;
}

std::unique_ptr<Report> boundDrp_fltj(const db::ResultTable& rows, const StatsCaptions& c) {
    std::unique_ptr<Report> drp = makeDrp_fltj();
    drp->setDataSource(rows);
    fields(*drp, {QStringLiteral("lb"), QStringLiteral("zls"), QStringLiteral("zcs"), QStringLiteral("je"),
                  QStringLiteral("jeb"), QStringLiteral("kcb")});
    sums(*drp, {QStringLiteral("zls"), QStringLiteral("zcs"), QStringLiteral("je")});
    Section& total = drp->sections(5);
    // The shares come as text from StatsCaptions with % appended; for example, "12.5" shows as
    // "12.5%".
    total.controls(QStringLiteral("label11")).setCaption(c.amountShare + QStringLiteral("%"));
    total.controls(QStringLiteral("label2")).setCaption(c.copyShare + QStringLiteral("%"));
    Section& head = drp->sections(1);
    head.controls(QStringLiteral("label14")).setCaption(c.status);
    head.controls(QStringLiteral("label20")).setCaption(c.location);
    // The title is the library name followed by the report's own name.
    head.controls(QStringLiteral("label1")).setCaption(c.library + QStringLiteral("图书分类统计表"));
    dates(*drp, c);
    return drp;
}

std::unique_ptr<Report> makeDrp_lxtj() {
    std::unique_ptr<Report> drp = report::newListReport(QStringLiteral("文献类型统计"));
    Section& head = listFrame(*drp, 1100,
                              {QStringLiteral("文献类型"), QStringLiteral("种　　数"), QStringLiteral("册　　数"),
                               QStringLiteral("金　　　额")},
                              kLxtjColumns);
    // The dates on the left and the location from 5000 share the line at 700.
    dateRange(head, QStringLiteral("入库日期：从"), 700);
    head.addLabel(QStringLiteral("label6"), 5000, 700, 1100, 300, QStringLiteral("馆藏地址："));
    head.addLabel(QStringLiteral("label7"), 6100, 700, 3300, 300);
    drp->sections(3).controls(QStringLiteral("text4")).setMoney(true);
    Section& total = totals(*drp, QStringLiteral("合   计"), kLxtjColumns, {1, 2, 3});
    total.controls(QStringLiteral("Function3")).setMoney(true);
    return drp;
}

std::unique_ptr<Report> boundDrp_lxtj(const db::ResultTable& rows, const StatsCaptions& c) {
    std::unique_ptr<Report> drp = makeDrp_lxtj();
    drp->setDataSource(rows);
    fields(*drp, {QStringLiteral("lx"), QStringLiteral("zs"), QStringLiteral("cs"), QStringLiteral("je")});
    sums(*drp, {QStringLiteral("zs"), QStringLiteral("cs"), QStringLiteral("je")});
    Section& head = drp->sections(1);
    head.controls(QStringLiteral("label7")).setCaption(c.location);
    head.controls(QStringLiteral("label1")).setCaption(c.library + QStringLiteral("文献分类统计表"));
    dates(*drp, c);
    return drp;
}

std::unique_ptr<Report> makeDrp_bmtj() {
    std::unique_ptr<Report> drp = report::newListReport(QStringLiteral("编目统计"));
    Section& head = listFrame(*drp, 1100,
                              {QStringLiteral("姓　　名"), QStringLiteral("编目种数"), QStringLiteral("编目册数")},
                              kBmtjColumns);
    dateRange(head, QStringLiteral("编目日期：从"), 700);
    // No money column here, so no field or sum is marked as money.
    totals(*drp, QStringLiteral("合   计"), kBmtjColumns, {1, 2});
    return drp;
}

std::unique_ptr<Report> boundDrp_bmtj(const db::ResultTable& rows, const StatsCaptions& c) {
    std::unique_ptr<Report> drp = makeDrp_bmtj();
    drp->setDataSource(rows);
    // Cataloguer, title count and copy count, in column order.
    fields(*drp, {QStringLiteral("czy"), QStringLiteral("zls"), QStringLiteral("zcs")});
    sums(*drp, {QStringLiteral("zls"), QStringLiteral("zcs")});
    drp->sections(1).controls(QStringLiteral("label1")).setCaption(c.library + QStringLiteral("图书编目统计表"));
    dates(*drp, c);
    return drp;
}

}  // namespace folium::zubo
