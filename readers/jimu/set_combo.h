#pragma once
// SetCombo of the reader program: fills a box with a list of table para
// ("dzlx" or "dzdw"), trimmed, and shows the first entry. A list without any
// value warns and leaves the box as it was; a failure says
// "请先设置好系统各项参数！".

class QComboBox;
class QString;

namespace folium::db {
class Database;
}

namespace folium::jimu {

void SetCombo(QComboBox* box, db::Database& db, const QString& column);

}  // namespace folium::jimu
