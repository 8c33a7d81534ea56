#pragma once
// SetCombo of the administration program: fills a box with one list of table
// para (the items trimmed, Null and empty cells left out, the first item
// shown), on a connection of its own. A table without rows shows
// "请先设置好系统各项参数！" and leaves the box as it was; a list that cannot be
// read throws, for the window's opening read to tell (common/widgets/list_reading.h).

#include <QString>

class QComboBox;

namespace folium::qiro {

inline constexpr char kSetComboError[] = "请先设置好系统各项参数！";

void SetCombo(QComboBox* box, const QString& connectString, const QString& column);

}  // namespace folium::qiro
