/*
 * Builds the two printed periodical lists as report designs and binds one of them to result rows.
 * makeList lays out the shared sections from a Design that differs only in its caption, headings,
 * the left edges of the sixth and seventh columns, and its footer labels. The sections are a title
 * header with a date range and printing date, a page header with column captions, a seven-field
 * detail row, a page footer with page numbers and a report footer with two totals. makeDrp_wdqd
 * and makeDrp_dgqd adjust the totals and money formats. boundPeriodicalList picks a design, sets
 * the data source, maps the detail boxes and totals to columns and fills the header captions.
 * Sections and controls are reached by 1-based number, so the order in which makeList adds them
 * must stay as it is.
 */
#include "drp_lists.h"

#include "common/report/printed_list.h"

namespace folium::wopa {

using report::Alignment;
using report::Font;
using report::FunctionType;
using report::ListColumn;
using report::Report;
using report::Section;
using report::SectionKind;

namespace {

const Font kTitleFont{QStringLiteral("宋体"), 15.75, true};
const Font kHeaderFont{QStringLiteral("宋体"), 10.5, true};
const Font kCaptionFont{QStringLiteral("宋体"), 9, true};
const Font kTextFont{QStringLiteral("宋体"), 9, false};

struct Design {
    const char* caption;       // the preview window's caption
    QStringList headings;      // the seven columns and the remark
    // Only these two columns move between the lists: 7470 and 8235 in one, 7395 and 8160 in the
    // other.
    int sixthLeft, seventhLeft;
    const char* leftLabel;     // the report footer: label, total (position 4) on the left,
    const char* rightLabel;    //                    label, total (position 2) on the right
};

std::unique_ptr<Report> makeList(const Design& d) {
    std::unique_ptr<Report> drp = report::newListReport(QString::fromUtf8(d.caption));
    drp->setFont(kTextFont);
    Section& head = drp->addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1200);
    report::addListTitle(head, QStringLiteral("label1"), 0, 100, 10600, 450).setFont(kTitleFont);
    // The captions sit on one line at a top of 700. Labels 16, 18 and 20 start blank;
    // boundPeriodicalList later sets them to the dates.
    const struct { const char* name; int left, width; const char* caption; } line[] = {
        {"label15", 555, 1300, "订阅时间：从"}, {"label16", 1870, 1250, ""}, {"label17", 3140, 340, "到"},
        {"label18", 3500, 1250, ""},            {"label19", 5700, 1100, "打印日期："}, {"label20", 6820, 1400, ""},
    };
    for (const auto& l : line)
        head.addLabel(QString::fromLatin1(l.name), l.left, 700, l.width, 300, QString::fromUtf8(l.caption))
            .setFont(kHeaderFont);
    head.addLine(QStringLiteral("Line1"), 500, 1100, 10100);

    // Each column is a left edge and a width. The eighth carries only the remark heading; the
    // detail row takes the first seven.
    const QList<ListColumn> columns = {{555, 2850}, {3525, 1170}, {4755, 900}, {5730, 645},
                                       {6540, 555}, {d.sixthLeft, 675}, {d.seventhLeft, 960}, {9600, 990}};
    Section& page = drp->addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 400);
    report::addColumnCaptions(page, 30, d.headings, columns, 50, 300);
    // Controls are numbered from 1. The loop runs before Line2 is added, so it touches the
    // captions only.
    for (int i = 1; i <= page.controlCount(); ++i) page.controls(i).setFont(kCaptionFont);
    page.addLine(QStringLiteral("Line2"), 500, 380, 10100);

    Section& detail = drp->addSection(SectionKind::Detail, QStringLiteral("Detail"), 360);
    // The box names do not follow column order: text2 is the fifth column. bindDetail must list
    // the boxes in this same order.
    report::addColumnFields(detail,
                            {QStringLiteral("text1"), QStringLiteral("text3"), QStringLiteral("text4"),
                             QStringLiteral("text5"), QStringLiteral("text2"), QStringLiteral("text6"),
                             QStringLiteral("text7")},
                            columns.mid(0, 7), 40, 280);
    // The four numeric columns, the fourth to the seventh, are right-aligned.
    for (const char* number : {"text5", "text2", "text6", "text7"})
        detail.controls(QString::fromLatin1(number)).setFont(kTextFont).setAlignment(Alignment::Right);
    for (const char* text : {"text1", "text3", "text4"}) detail.controls(QString::fromLatin1(text)).setFont(kTextFont);
    detail.addLine(QStringLiteral("Line3"), 500, 350, 10100);

    Section& foot = drp->addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 400);
    foot.addLine(QStringLiteral("Line4"), 500, 20, 10100);
    report::addPageOfPages(foot, 4300, 80);
    // The loop starts at 2 to skip Line4, which was added first, so only the page-number controls
    // get the text font.
    for (int i = 2; i <= foot.controlCount(); ++i) foot.controls(i).setFont(kTextFont);

    // The order of addition fixes the positions: Label50 is 1, Function1 is 2 on the right,
    // Label51 is 3, and Function2 is 4 on the left.
    Section& total = drp->addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 450);
    total.addLabel(QStringLiteral("Label50"), 5700, 80, 1100, 300, QString::fromUtf8(d.rightLabel)).setFont(kCaptionFont);
    total.addFunction(QStringLiteral("Function1"), 6820, 80, 2400, 300).setFont(kTextFont).setAlignment(Alignment::Right);
    total.addLabel(QStringLiteral("Label51"), 555, 80, 1100, 300, QString::fromUtf8(d.leftLabel)).setFont(kCaptionFont);
    total.addFunction(QStringLiteral("Function2"), 1700, 80, 1200, 300).setFont(kTextFont);
    return drp;
}

void bindDetail(Report& drp, const QStringList& fields) {
    const QStringList boxes = {QStringLiteral("text1"), QStringLiteral("text3"), QStringLiteral("text4"),
                               QStringLiteral("text5"), QStringLiteral("text2"), QStringLiteral("text6"),
                               QStringLiteral("text7")};
    // `fields` is indexed per box and needs at least seven entries. Section 3 is the detail.
    for (qsizetype i = 0; i < boxes.size(); ++i) drp.sections(3).controls(boxes[i]).setDataField(fields[i]);
}

}  // namespace

std::unique_ptr<Report> makeDrp_wdqd() {
    std::unique_ptr<Report> drp = makeList({"打印未到报刊清单",
                                            {QStringLiteral("报刊名称"), QStringLiteral("报刊代号"),
                                             QStringLiteral("订户名称"), QStringLiteral("刊 期"),
                                             QStringLiteral("订 数"), QStringLiteral("实到数"),
                                             QStringLiteral("未到数"), QStringLiteral("备　　注")},
                                            7470, 8235, "记录数：", "合计数量："});
    // Position 4, on the left under "记录数：", counts the rows.
    drp->sections(5).controls(4).setFunctionType(FunctionType::Count);
    return drp;
}

std::unique_ptr<Report> makeDrp_dgqd() {
    std::unique_ptr<Report> drp = makeList({"打印报刊订阅清单",
                                            {QStringLiteral("报刊名称"), QStringLiteral("报刊代号"),
                                             QStringLiteral("订户名称"), QStringLiteral("订 期"),
                                             QStringLiteral("订 数"), QStringLiteral("期　价"),
                                             QStringLiteral("金　　额"), QStringLiteral("备　　注")},
                                            7395, 8160, "合计数量：", "合计金额："});
    Section& detail = drp->sections(3);
    // Price and amount in the detail row, and the right-hand total at position 2, are shown as
    // money.
    detail.controls(QStringLiteral("text6")).setMoney(true);
    detail.controls(QStringLiteral("text7")).setMoney(true);
    drp->sections(5).controls(2).setMoney(true);
    return drp;
}

std::unique_ptr<Report> boundPeriodicalList(PeriodicalListKind kind, const db::ResultTable& rows,
                                            const QString& libraryName, const QDate& from, const QDate& to,
                                            const QDate& printed) {
    const bool notArrived = kind == PeriodicalListKind::NotArrived;
    std::unique_ptr<Report> drp = notArrived ? makeDrp_wdqd() : makeDrp_dgqd();
    drp->setDataSource(rows);
    if (notArrived) {
        // The fields are issue, expected, arrived and missing copies, in box order.
        bindDetail(*drp, {QStringLiteral("bkmc"), QStringLiteral("yfdh"), QStringLiteral("dhxm"), QStringLiteral("qs"),
                          QStringLiteral("ydsl"), QStringLiteral("sdsl"), QStringLiteral("sxsl")});
        // The right-hand total takes the missing copies, sxsl. The left-hand count is bound to
        // ydsl.
        drp->sections(5).controls(2).setDataField(QStringLiteral("sxsl"));
        drp->sections(5).controls(4).setDataField(QStringLiteral("ydsl"));
    } else {
        bindDetail(*drp, {QStringLiteral("bkmc"), QStringLiteral("yfdh"), QStringLiteral("dhxm"), QStringLiteral("dq"),
                          QStringLiteral("ds"), QStringLiteral("dj"), QStringLiteral("je")});
        // The right-hand money total takes the amounts, je, and the left-hand total the copies,
        // ds.
        drp->sections(5).controls(2).setDataField(QStringLiteral("je"));
        drp->sections(5).controls(4).setDataField(QStringLiteral("ds"));
    }
    Section& head = drp->sections(1);
    head.controls(QStringLiteral("label1"))
        .setCaption(libraryName + (notArrived ? QStringLiteral("未到报刊清单") : QStringLiteral("报刊订阅清单")));
    // Dates go to the captions as QDate, so their format is left to the report.
    head.controls(QStringLiteral("label16")).setCaption(from);
    head.controls(QStringLiteral("label18")).setCaption(to);
    head.controls(QStringLiteral("label20")).setCaption(printed);
    return drp;
}

}  // namespace folium::wopa
