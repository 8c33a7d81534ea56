#pragma once
// SetCombo of the reader program: fills a box with a list of table para
// ("dzlx" or "dzdw"), trimmed, and shows the first entry. A list without any
// value warns and leaves the box as it was; a list that cannot be read throws,
// for the window's opening read to tell (common/widgets/list_reading.h).

class QComboBox;
class QString;

namespace folium::db {
class Database;
}

namespace folium::jimu {

void SetCombo(QComboBox* box, db::Database& db, const QString& column);

}  // namespace folium::jimu
