/*
 * Builds and interprets the column map the import wizard shows. InitColumnMap gives the twelve
 * rows of the chosen target, with captions, target columns and default texts for a given day and
 * operator. pairByPosition then ties source fields to rows by position. sourceChoices and
 * sourceForText turn the chooser's text back into a field index or a refusal.
 */
#include "column_map.h"

namespace folium::import {

QString targetName(ImportTarget target) {
    return target == ImportTarget::Reader ? QStringLiteral("Reader") : QStringLiteral("Tsm");
}

QString targetTable(ImportTarget target) {
    return target == ImportTarget::Reader ? QStringLiteral("reader") : QStringLiteral("tsm");
}

std::optional<ImportTarget> targetFromName(const QString& name) {
    // Case-insensitive, so reader and TSM also map. Any other name gives nullopt.
    if (name.compare(QLatin1String("Reader"), Qt::CaseInsensitive) == 0)
        return ImportTarget::Reader;
    if (name.compare(QLatin1String("Tsm"), Qt::CaseInsensitive) == 0)
        return ImportTarget::Tsm;
    return std::nullopt;
}

ColumnMap InitColumnMap(ImportTarget target, const QDate& today, const QString& operatorName) {
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
    auto row = [](const char* caption, const char* column, const QString& def) {
        ColumnMapRow r;
        r.caption = QString::fromUtf8(caption);
        r.column = QString::fromUtf8(column);
        r.defaultValue = def;
        // A row is required exactly when its default is the marker.
        r.required = def == kRequiredMarker;
        return r;
    };
    if (target == ImportTarget::Reader) {
        // For reader, 有效期 is 1000 days after today (2026-12-13 gives 2029-09-08), while 办证日期 and
        // 出生日期 are today.
        return {
            row("借书证号", "dzzh", kRequiredMarker),
            row("读者姓名", "dzxm", kRequiredMarker),
            row("性别", "sex", QStringLiteral("男")),
            row("读者单位", "dzdw", {}),
            row("读者类型", "dzlx", {}),
            row("办证日期", "bzrq", date),
            row("有效期", "yxq", today.addDays(1000).toString(QStringLiteral("yyyy-MM-dd"))),
            row("证状态", "zt", QStringLiteral("有效")),
            row("出生日期", "csrq", date),
            row("电话", "dh", {}),
            row("地址", "dz", {}),
            row("所在馆", "szg", QStringLiteral("本馆")),
        };
    }
    // For tsm, 出版时间 is the year alone and 操作员 is the operator name passed in.
    return {
        row("书名", "sm", kRequiredMarker),
        row("作者", "zzmc", QStringLiteral("不详")),
        row("ISBN", "ISBN", {}),
        row("单价", "jg", QStringLiteral("0.00")),
        row("出版时间", "cbn", QString::number(today.year())),
        row("分类号", "flh", {}),
        row("页码", "ym", QStringLiteral("0")),
        row("类型", "lx", QStringLiteral("图书")),
        row("开本", "kb", QStringLiteral("32开")),
        row("操作员", "czy", operatorName),
        row("编目日期", "bmrq", date),
        row("流水号", "Kzh", QStringLiteral("0")),
    };
}

void pairByPosition(ColumnMap& map, int fieldCount) {
    // With 3 fields, rows 0 to 2 get sources 0 to 2 and rows 3 to 11 get kNoSource. Fields beyond
    // the last row feed nothing.
    for (int i = 0; i < map.size(); ++i)
        map[i].source = i < fieldCount ? i : kNoSource;
}

QStringList sourceChoices(const QStringList& fields) {
    QStringList choices = fields;
    choices.prepend(kIgnoreSource);
    return choices;
}

std::optional<int> sourceForText(const QString& text, const QStringList& fields) {
    // The text is trimmed, then matched exactly and case-sensitively. 〈忽略〉 is checked first, so it
    // means ignore even if a field bore that name.
    const QString t = text.trimmed();
    if (t == kIgnoreSource)
        return kNoSource;
    const int k = fields.indexOf(t);
    if (k >= 0)
        return k;
    return std::nullopt;
}

QString unknownSourceMessage(const QString& text) {
    return QStringLiteral("源表中没有字段[%1]，请从列表中选择！").arg(text.trimmed());
}

}  // namespace folium::import
