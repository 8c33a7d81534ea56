#pragma once
// How often a periodical appears: the frequency texts of journals and
// newspapers and the issues a year each gives. The two-character texts hold an
// ideographic space (U+3000) between their characters and are compared exactly.
//
//   issuesPerYear(u"月　刊") -> 12     issuesPerYear(u"周　报") -> 53
//   issuesPerYear(u"")       -> 0      (any text not in the table)
//   frequenciesOf(PeriodicalType::Newspaper) -> 日　报, 周　报, 月　报, 季　报, 年　报

#include <QString>
#include <QStringList>

namespace folium::periodicals {

inline constexpr char kJournal[] = "期刊";
inline constexpr char kNewspaper[] = "报纸";

enum class PeriodicalType { Journal, Newspaper };

// The frequencies offered for a type, in the order the lists show them.
QStringList frequenciesOf(PeriodicalType type);
// Issues a year of a frequency text; 0 for a text that is none of the ten.
int issuesPerYear(const QString& frequency);

// The fixed entries of the catalogue's other lists.
QStringList documentTypes();  // 期刊, 报纸
QStringList levels();         // 地市级, 省部级, 中央级
QStringList languages();      // 中文, 繁体, 英语, 日语, 法语

}  // namespace folium::periodicals
