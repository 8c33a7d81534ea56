/*
 * Holds the fixed choices of the periodical forms. A table of frequency texts ties each text to a
 * periodical type and its issues a year. From that table a type's list of frequencies and a text's
 * issue count are looked up. It also holds the constant lists of document types, levels and
 * languages.
 */
#include "frequency.h"

namespace folium::periodicals {

namespace {

struct FrequencyRow {
    const char16_t* text;
    PeriodicalType type;
    int issues;
};

// Row order is the order frequenciesOf lists a type's entries, so reordering rows reorders the
// form's lists; weekly journals and weekly newspapers both count 53 issues.
constexpr FrequencyRow kFrequencies[] = {
    {u"月　刊", PeriodicalType::Journal, 12},   {u"双月刊", PeriodicalType::Journal, 6},
    {u"季　刊", PeriodicalType::Journal, 4},    {u"半月刊", PeriodicalType::Journal, 24},
    {u"周　刊", PeriodicalType::Journal, 53},   {u"日　报", PeriodicalType::Newspaper, 365},
    {u"周　报", PeriodicalType::Newspaper, 53}, {u"月　报", PeriodicalType::Newspaper, 12},
    {u"季　报", PeriodicalType::Newspaper, 4},  {u"年　报", PeriodicalType::Newspaper, 1},
};

}  // namespace

QStringList frequenciesOf(PeriodicalType type) {
    QStringList out;
    for (const FrequencyRow& row : kFrequencies)
        if (row.type == type) out << QString::fromUtf16(row.text);
    return out;
}

// A linear search that converts each row's text and compares it with the whole text, so a text
// with an ordinary space or extra blanks finds no row.
int issuesPerYear(const QString& frequency) {
    for (const FrequencyRow& row : kFrequencies)
        if (frequency == QString::fromUtf16(row.text)) return row.issues;
    return 0;
}

QStringList documentTypes() { return {QString::fromUtf8(kJournal), QString::fromUtf8(kNewspaper)}; }

QStringList levels() { return {QStringLiteral("地市级"), QStringLiteral("省部级"), QStringLiteral("中央级")}; }

QStringList languages() {
    return {QStringLiteral("中文"), QStringLiteral("繁体"), QStringLiteral("英语"), QStringLiteral("日语"),
            QStringLiteral("法语")};
}

}  // namespace folium::periodicals
