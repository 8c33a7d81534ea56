/*
 * Holds the fourteen report layouts as a table built once on first use, and looks one up by its
 * sel_ routine name. Each entry comes from layout(), which derives both names from one short stem.
 * findLayout finds an entry only when that derived sel_ name equals the asked procedure exactly.
 */
#include "report_layouts.h"

namespace folium::reports {

namespace {

// "  " two blanks, "　" the ideographic space: the headings as they print.
const QStringList kLoanHeadings = {QStringLiteral("姓  名"), QStringLiteral("单  位"), QStringLiteral("题  名"),
                                   QStringLiteral("条码号|单价"), QStringLiteral("借出日期|应还日期")};

// layout("jsqd", ...) yields procedure "sel_jsqd" and routine "layout_jsqd". The stem is read as
// Latin-1 but the label as UTF-8, because the labels hold Chinese text.
ReportLayout layout(const char* name, LayoutShape shape, QStringList headings, const char* label = "") {
    const QString n = QString::fromLatin1(name);
    return {QStringLiteral("sel_") + n, QStringLiteral("layout_") + n, shape, std::move(headings),
            QString::fromUtf8(label)};
}

}  // namespace

const QList<ReportLayout>& reportLayouts() {
    // A function-local static is initialized once, thread-safely under C++11, so the returned
    // reference stays valid for the rest of the program.
    static const QList<ReportLayout> all = [] {
        QStringList returned = kLoanHeadings;
        // The return list differs from the loan headings only in its fifth heading, so it copies
        // them and replaces index 4.
        returned[4] = QStringLiteral("借出日期|还书日期");
        return QList<ReportLayout>{
            layout("jsqd", LayoutShape::DateRange, kLoanHeadings),
            layout("hsqd", LayoutShape::DateRange, returned),
            layout("jylb", LayoutShape::PrintDate, kLoanHeadings),
            layout("dzchd", LayoutShape::PrintDate, kLoanHeadings),
            layout("dzbz", LayoutShape::PrintDate,
                   {QStringLiteral("读者证号"), QStringLiteral("姓  名"), QStringLiteral("性  别"),
                    QStringLiteral("单　位"), QStringLiteral("补办日期")}),
            layout("dzphb", LayoutShape::PrintDate,
                   {QStringLiteral("读者证号"), QStringLiteral("姓  名"), QStringLiteral("读者单位"),
                    QStringLiteral("读者类型"), QStringLiteral("借阅次数")}),
            layout("dzls", LayoutShape::Number,
                   {QStringLiteral("借书日期"), QStringLiteral("还书日期"), QStringLiteral("　题　名"),
                    QStringLiteral("著　　者"), QStringLiteral("分类号")},
                   "读者证号："),
            layout("wxls", LayoutShape::Number,
                   {QStringLiteral("借书日期"), QStringLiteral("还书日期"), QStringLiteral("读者名称"),
                    QStringLiteral("读者证号"), QStringLiteral("读者单位")},
                   "图书条码："),
            layout("wxphb", LayoutShape::PrintDate,
                   {QStringLiteral("条码号"), QStringLiteral("ISBN"), QStringLiteral("题     名"),
                    QStringLiteral("著     者"), QStringLiteral("借阅次数")}),
            layout("ccqd", LayoutShape::PrintDate,
                   {QStringLiteral("条码号"), QStringLiteral("藏址"), QStringLiteral("题     名"),
                    QStringLiteral("价　格"), QStringLiteral("操作员")}),
            layout("fktj", LayoutShape::Money,
                   {QStringLiteral("日　期"), QStringLiteral("姓　名"), QStringLiteral("题     名"),
                    QStringLiteral("读者单位"), QStringLiteral("罚款金额")}),
            layout("qktj", LayoutShape::Money,
                   {QStringLiteral("姓　名"), QStringLiteral("读者单位"), QStringLiteral("题     名"),
                    QStringLiteral("罚款日期"), QStringLiteral("欠款金额")}),
            layout("dssh", LayoutShape::Money,
                   {QStringLiteral("条码号"), QStringLiteral("状　态"), QStringLiteral("题  名"),
                    QStringLiteral("索书号"), QStringLiteral("价　格")}),
            layout("dzgs", LayoutShape::PrintDate,
                   {QStringLiteral("读者证号"), QStringLiteral("状　态"), QStringLiteral("姓  名"),
                    QStringLiteral("单　位"), QStringLiteral("有效期")}),
        };
    }();
    return all;
}

std::optional<ReportLayout> findLayout(const QString& procedure) {
    // A linear scan in table order; the first equal name wins and is returned as a copy.
    for (const ReportLayout& l : reportLayouts())
        if (l.procedure == procedure) return l;
    return std::nullopt;
}

}  // namespace folium::reports
