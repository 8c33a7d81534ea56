#pragma once
// A purchase-list design of the shape the acquisitions program prints: report
// header with title, batch, order number and date; column headings; one line
// per order line; "第%p页，共%P页" at the foot of each page; count and sums in
// the report footer. And rows for it whose totals the tests know.

#include "common/db/result_table.h"
#include "common/report/report.h"

#include <memory>

namespace folium::report::testing {

inline std::unique_ptr<Report> orderListDesign()
{
    auto r = std::make_unique<Report>(QStringLiteral("采购打印"));
    r->setFont({QStringLiteral("宋体"), 9, false});
    const Font title{QStringLiteral("宋体"), 15, true};
    const Font heading{QStringLiteral("宋体"), 10.5, true};

    Section& head = r->addSection(SectionKind::ReportHeader, QStringLiteral("Section4"), 855);
    head.addLabel(QStringLiteral("Label1"), 567, 0, 7938, 390).setFont(title).setAlignment(Alignment::Center);
    head.addLabel(QStringLiteral("Label2"), 555, 540, 765, 270, QStringLiteral("批　号："));
    head.addLabel(QStringLiteral("Label3"), 1365, 540, 1035, 270);
    head.addLabel(QStringLiteral("Label4"), 2820, 540, 945, 270, QStringLiteral("订单编号："));
    head.addLabel(QStringLiteral("Label5"), 3810, 540, 1290, 270);
    head.addLine(QStringLiteral("Line3"), 150, 810, 9120);

    Section& page = r->addSection(SectionKind::PageHeader, QStringLiteral("Section2"), 345);
    page.addLine(QStringLiteral("Line1"), 150, 345, 9120);
    page.addLabel(QStringLiteral("Label6"), 555, 60, 2520, 270, QStringLiteral("题　　　　　名")).setFont(heading);
    page.addLabel(QStringLiteral("Label7"), 5550, 60, 1080, 270, QStringLiteral("数　量")).setFont(heading);
    page.addLabel(QStringLiteral("Label8"), 6690, 60, 1230, 270, QStringLiteral("金　额")).setFont(heading);

    Section& detail = r->addSection(SectionKind::Detail, QStringLiteral("Section1"), 360);
    detail.addLine(QStringLiteral("Line2"), 150, 360, 9120);
    detail.addTextBox(QStringLiteral("Text1"), 570, 75, 2520, 285);
    detail.addTextBox(QStringLiteral("Text2"), 5550, 75, 1080, 285).setAlignment(Alignment::Center);
    detail.addTextBox(QStringLiteral("Text3"), 6690, 75, 1200, 285).setAlignment(Alignment::Center);

    Section& foot = r->addSection(SectionKind::PageFooter, QStringLiteral("Section3"), 315);
    foot.addLabel(QStringLiteral("Label9"), 555, 45, 2400, 270, QStringLiteral("第%p页，共%P页"));

    Section& end = r->addSection(SectionKind::ReportFooter, QStringLiteral("Section5"), 465);
    end.addLabel(QStringLiteral("Label10"), 585, 60, 1125, 270, QStringLiteral("合　　计")).setFont(heading);
    end.addFunction(QStringLiteral("Function1"), 2000, 60, 1000, 270).setFunctionType(5);
    end.addFunction(QStringLiteral("Function2"), 5505, 60, 1155, 270).setAlignment(Alignment::Center);
    end.addFunction(QStringLiteral("Function3"), 6705, 60, 1200, 270).setAlignment(Alignment::Center);
    return r;
}

struct OrderRows {
    db::ResultTable table;
    qint64 copies = 0;
    qint64 amountCents = 0;
};

// Row i: title "书名i", quantity 1 to 5, unit price 10.00 + 0.37 i and the amount,
// both in whole cents as the money columns deliver them.
inline OrderRows orderRows(int count)
{
    OrderRows out;
    out.table.columns = {QStringLiteral("sm"), QStringLiteral("jg"), QStringLiteral("sl"), QStringLiteral("je")};
    for (int i = 1; i <= count; ++i) {
        const qint64 price = 1000 + 37 * i;
        const int quantity = i % 5 + 1;
        const qint64 amount = price * quantity;
        out.table.rows.append(QVariantList{QStringLiteral("书名%1").arg(i), qlonglong(price), quantity, qlonglong(amount)});
        out.copies += quantity;
        out.amountCents += amount;
    }
    return out;
}

// What one showing sets, as the print form does.
inline void bindOrderList(Report& r, const db::ResultTable& rows)
{
    r.setDataSource(rows);
    r.sections(1).controls(1).setCaption(QStringLiteral("测试图书馆图书采购清单"));
    r.sections(1).controls(3).setCaption(QStringLiteral("2026-01"));
    r.sections(1).controls(5).setCaption(QStringLiteral("DD001"));
    r.sections(3).controls(QStringLiteral("Text1")).setDataField(QStringLiteral("sm"));
    r.sections(3).controls(QStringLiteral("Text2")).setDataField(QStringLiteral("sl"));
    r.sections(3).controls(QStringLiteral("Text3")).setDataField(QStringLiteral("je")).setMoney(true);
    r.sections(5).controls(3).setDataField(QStringLiteral("sl"));
    r.sections(5).controls(4).setDataField(QStringLiteral("je")).setMoney(true);
}

inline QString centsText(qint64 cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace folium::report::testing
