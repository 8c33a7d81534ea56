#pragma once
// "分类号处理": the entry form of the classification schedule. It changes the
// row gFzflId names or, when that is 0 or names no row, adds new rows; after
// 保存新增(&A) every further save adds a row. Class numbers are typed in capitals.

#include "admin/upkeep/class_table.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class frm_flhgl : public QDialog {
    Q_OBJECT
public:
    explicit frm_flhgl(db::Database& db, QWidget* parent = nullptr);

    void Form_Load();
    void Form_Activate();
    bool save();  // both save buttons: false when refused or failed
    void cmdSaveNew_Click();
    void cmdSaveClose_Click();

    bool editing() const { return m_id != 0; }
    upkeep::ClassEntry boxes() const;

    QRadioButton* Option[3] = {};  // 基本大类, 二级类目, 细分类目
    QLineEdit* Text[6] = {};       // jb, jbsm, ej, ejsm, mx, mxsm
    QPushButton *cmdSaveNew = nullptr, *cmdSaveClose = nullptr, *cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Database& m_db;
    qint64 m_id = 0;  // the row being changed; 0: the next save adds one
    std::optional<upkeep::ClassEntry> m_asRead;  // that row as read, compared when saving
};

}  // namespace folium::qiro
