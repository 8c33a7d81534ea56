#include "reader_list_print.h"

#include "common/report/report.h"

namespace folium::jimu {

using report::Alignment;
using report::FunctionType;
using report::Report;
using report::SectionKind;

std::unique_ptr<Report> makeDrpDzqd() {
    auto r = std::make_unique<Report>(QStringLiteral("打印读者清单"));
    r->setFont({QStringLiteral("宋体"), 10, false});
    report::Section& head = r->addSection(SectionKind::ReportHeader, QStringLiteral("Section4"), 1200);
    head.addLabel(QStringLiteral("Label1"), 0, 60, 9600, 450).setFont({QStringLiteral("宋体"), 16, true})
        .setAlignment(Alignment::Center);
    head.addLine(QStringLiteral("Line1"), 0, 600, 9600);
    head.addLabel(QStringLiteral("Label2"), 0, 750, 1200, 300);
    head.addLabel(QStringLiteral("Label3"), 1200, 750, 4000, 300);

    report::Section& page = r->addSection(SectionKind::PageHeader, QStringLiteral("Section2"), 420);
    const int left[6] = {0, 1500, 3000, 3900, 6000, 7800};
    const int width[6] = {1500, 1500, 900, 2100, 1800, 1800};
    const QStringList headings = {QStringLiteral("读者证号"), QStringLiteral("姓\u3000名"), QStringLiteral("性别"),
                                  QStringLiteral("读者类型"), QStringLiteral("办证日期"), QStringLiteral("有效期至")};
    for (int c = 0; c < 6; ++c)
        page.addLabel(QStringLiteral("Label%1").arg(c + 4), left[c], 60, width[c], 300, headings[c])
            .setFontBold(true);
    page.addLine(QStringLiteral("Line2"), 0, 400, 9600);

    report::Section& detail = r->addSection(SectionKind::Detail, QStringLiteral("Section1"), 360);
    const QStringList fields = {QStringLiteral("dzzh"), QStringLiteral("dzxm"), QStringLiteral("sex"),
                                QStringLiteral("dzlx"), QStringLiteral("bzrq"), QStringLiteral("yxq")};
    for (int c = 0; c < 6; ++c)
        detail.addTextBox(QStringLiteral("Text%1").arg(c + 1), left[c], 45, width[c], 285).setDataField(fields[c]);
    detail.addLine(QStringLiteral("Line3"), 0, 355, 9600);

    report::Section& foot = r->addSection(SectionKind::PageFooter, QStringLiteral("Section3"), 400);
    foot.addLabel(QStringLiteral("Label10"), 0, 60, 9600, 300, QStringLiteral("第%p页，共%P页"))
        .setAlignment(Alignment::Center);

    report::Section& end = r->addSection(SectionKind::ReportFooter, QStringLiteral("Section5"), 420);
    end.addLabel(QStringLiteral("Label11"), 5400, 60, 1800, 300, QStringLiteral("合\u3000\u3000\u3000\u3000计："));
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
    drp->sections(2).controls(QStringLiteral("Label7"))
        .setCaption(r.byType ? QStringLiteral("读者单位") : QStringLiteral("读者类型"));
    drp->sections(3).controls(QStringLiteral("Text4"))
        .setDataField(r.byType ? QStringLiteral("dzdw") : QStringLiteral("dzlx"));
    drp->setDataSource(r.rows);
    return drp;
}

bool previewReaderList(const ReaderListReport& r) {
    return readerListReport(r)->show();
}

}  // namespace folium::jimu
