#pragma once
// The lending rules per reader type, "流通参数": the types in a grid, the
// selected type's eight numbers and two flags, "保存(&S)" for its row.
// Saving disables the button until the next selection in the grid.

#include "admin/params/lending_rule_store.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class frm_ltcs : public QDialog {
    Q_OBJECT
public:
    explicit frm_ltcs(db::Database& db, QWidget* parent = nullptr);

    // Reads the types; none: the message, an empty grid.
    void Form_Load();
    // Grid row `row` (from 0) becomes the selected type.
    void selectType(int row);
    void cmdSave_Click();

    QTableWidget* MSFlexGrid1 = nullptr;
    QLabel* lblType = nullptr;
    QLineEdit* Text[admin::kRuleNumberCount] = {};  // boxes 2 to 9
    QCheckBox* chkWz = nullptr;
    QCheckBox* chkWs = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    db::Database& m_db;
    QList<admin::TypeRules> m_types;
    int m_current = -1;
};

}  // namespace folium::qiro
