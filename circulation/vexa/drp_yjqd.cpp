#include "drp_yjqd.h"

#include "common/report/report.h"

namespace folium::vexa {

using report::Alignment;
using report::FunctionType;
using report::Report;
using report::Section;
using report::SectionKind;

std::unique_ptr<Report> makeDrp_yjqd() {
    auto drp = std::make_unique<Report>(QStringLiteral("打印预约回库清单"));
    drp->setFont({QStringLiteral("宋体"), 10, false});
    Section& head = drp->addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1150);
    head.addLabel(QStringLiteral("label1"), 0, 100, 10400, 450, QStringLiteral("图书预约清单"))
        .setFont({QStringLiteral("宋体"), 16, true})
        .setAlignment(Alignment::Center);
    head.addLabel(QStringLiteral("label15"), 585, 700, 1400, 300, QStringLiteral("日期范围：从"));
    head.addLabel(QStringLiteral("label16"), 2030, 700, 1100, 300);
    head.addLabel(QStringLiteral("label17"), 3165, 700, 340, 300, QStringLiteral("到"));
    head.addLabel(QStringLiteral("label22"), 3525, 700, 1300, 300);
    head.addLabel(QStringLiteral("label19"), 5115, 700, 1100, 300, QStringLiteral("打印日期："));
    head.addLabel(QStringLiteral("label18"), 6225, 700, 1500, 300);
    head.addLine(QStringLiteral("Line1"), 500, 1080, 9900);

    Section& page = drp->addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 400);
    const char* captions[] = {"题　　　名", "条码号", "索书号", "预约姓名", "单  位", "预约有效期"};
    const int lefts[] = {555, 3525, 4755, 6270, 7860, 9075};
    const int widths[] = {2950, 1200, 1500, 1550, 1200, 1300};
    for (int i = 0; i < 6; ++i)
        page.addLabel(QStringLiteral("Label%1").arg(30 + i), lefts[i], 50, widths[i], 300, QString::fromUtf8(captions[i]))
            .setFontBold(true);
    page.addLine(QStringLiteral("Line2"), 500, 380, 9900);

    Section& detail = drp->addSection(SectionKind::Detail, QStringLiteral("Detail"), 360);
    const char* fields[] = {"text1", "text3", "text4", "text5", "text2", "text6"};
    const int fieldLefts[] = {555, 3525, 4755, 6270, 7890, 9075};
    for (int i = 0; i < 6; ++i) detail.addTextBox(QString::fromLatin1(fields[i]), fieldLefts[i], 40, widths[i], 280);
    detail.addLine(QStringLiteral("Line3"), 500, 350, 9900);

    Section& foot = drp->addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 400);
    foot.addLabel(QStringLiteral("Label40"), 4300, 80, 600, 280, QStringLiteral("第")).setAlignment(Alignment::Right);
    foot.addLabel(QStringLiteral("Label41"), 4900, 80, 500, 280, QStringLiteral("%p")).setAlignment(Alignment::Center);
    foot.addLabel(QStringLiteral("Label42"), 5400, 80, 700, 280, QStringLiteral("页，共"));
    foot.addLabel(QStringLiteral("Label43"), 6100, 80, 500, 280, QStringLiteral("%P")).setAlignment(Alignment::Center);
    foot.addLabel(QStringLiteral("Label44"), 6600, 80, 400, 280, QStringLiteral("页"));

    Section& total = drp->addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 450);
    total.addLabel(QStringLiteral("Label51"), 585, 80, 1100, 300, QStringLiteral("合计数量："));
    total.addFunction(QStringLiteral("Function1"), 1700, 80, 1200, 300).setFunctionType(FunctionType::Count);
    return drp;
}

std::unique_ptr<Report> boundReservationList(const db::ResultTable& rows, const QString& libraryName,
                                             const QString& title, const QString& start, const QString& end,
                                             const QDate& printed) {
    std::unique_ptr<Report> drp = makeDrp_yjqd();
    drp->setDataSource(rows);
    Section& detail = drp->sections(3);
    const char* fields[][2] = {{"text1", "tm"}, {"text3", "tmh"}, {"text4", "ssh"},
                               {"text5", "dzxm"}, {"text2", "dzdw"}, {"text6", "sxrq"}};
    for (const auto& f : fields)
        detail.controls(QString::fromLatin1(f[0])).setDataField(QString::fromLatin1(f[1]));
    Section& total = drp->sections(5);
    total.controls(QStringLiteral("Function1")).setDataField(QStringLiteral("tmh"));
    Section& head = drp->sections(1);
    head.controls(QStringLiteral("label1")).setCaption(libraryName + title);
    head.controls(QStringLiteral("label16")).setCaption(start);
    head.controls(QStringLiteral("label22")).setCaption(end);
    head.controls(QStringLiteral("label18")).setCaption(printed.toString(QStringLiteral("yyyy-MM-dd")));
    return drp;
}

}  // namespace folium::vexa
