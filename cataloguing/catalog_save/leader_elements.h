#pragma once
// The leader dialog's element table and its editing rules, and the check of
// the indicator dialog.
//
//   HeadDef()[3]         {"执行代码", "书目级别", 1, L3, "a"}
//   ListItems(L1)        {"c=经修改过的记录", ...} (split after each "；")
//   ItemCode(" =完全级…") " "
//   LoadLeaderValues(gLeader) -> what the grid shows and the working values
//   CommitListValue(3, "")  -> "a" (wrong length: the list's first code)
//   CommitTextValue(5, "")  -> " " (wrong length: blanks)
//   WriteLeader(values, gLeader)  each element cut to its width
//   IndicatorsValid("  ") -> true; "1" and "" -> false

#include "cataloguing/marc/leader.h"

#include <QString>
#include <QStringList>
#include <array>

namespace folium::catsave {

inline constexpr const char* kAutomatic = "自动生成";
inline constexpr const char* kIndicatorLength = "字段标识符长度为[2]位!";

struct HeadElement {
    QString name;
    QString description;
    int width = 0;
    QString valueList;  // items "code=meaning；"; empty: a text cell
    QString defaultValue;

    bool readOnly() const { return valueList.isEmpty() && description == QString::fromUtf8(kAutomatic); }
    bool hasList() const { return !valueList.isEmpty(); }
};

// The 13 elements, in leader order (index 0 = element 1).
const std::array<HeadElement, 13>& HeadDef();

QStringList ListItems(const QString& valueList);
QString ItemCode(const QString& item);

struct LeaderValues {
    std::array<QString, 13> shown;    // the grid's data column
    std::array<QString, 13> working;  // what "确定" writes back
};
LeaderValues LoadLeaderValues(const marc::Leader& leader);

// The value a committed cell editor gives element `index` (0-based).
QString CommitListValue(int index, const QString& text);
QString CommitTextValue(int index, const QString& text);

void WriteLeader(const std::array<QString, 13>& working, marc::Leader& leader);

bool IndicatorsValid(const QString& text);

}  // namespace folium::catsave
