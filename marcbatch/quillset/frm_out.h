#pragma once
// "导出MARC数据": records that carry a record text, found in the pool or in the
// catalogue by title, author, ISBN, control number, class number, series,
// cataloguing date or all of them, listed in a grid, viewed one at a time, and
// appended to a MARC file. "停止(&S)" ends a running export after the record
// being written.

#include "common/db/recordset.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::quillset {

class frm_out : public QDialog {
    Q_OBJECT
public:
    explicit frm_out(db::Database& db, QWidget* parent = nullptr);
    ~frm_out() override;

    QGroupBox* Frame1;
    QRadioButton* Option1;  // 套录库 (tsm)
    QRadioButton* Option2;  // 总书库 (sm)
    QComboBox* Combo1;
    QLineEdit* Text1;
    QPushButton* Command1;  // 检索(&F)
    QLabel* Label3_0;
    QLineEdit* Text2;       // the largest number of records a search returns
    QGroupBox* Frame2;      // "检中书目 共[n]条记录"
    QTableWidget* mfg;
    QGroupBox* Frame3;
    QLabel* Label2;
    QProgressBar* pgb;
    QPushButton* Command4;  // 查看(&V)
    QPushButton* Command2;  // 导出(&D)
    QPushButton* Command3;  // 关闭(&C) / 停止(&S)

    void Command1_Click();
    // Grid row r (1 = the first data row) becomes the current record.
    void mfg_Click(int row);
    void Command4_Click();
    void Command2_Click();
    void Command3_Click();

    const db::Recordset& HitRs() const { return m_hits; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ShowResultHead();
    void fillGrid();

    db::Database& m_db;
    db::Recordset m_hits;
    bool m_running = false;
    bool m_stop = false;
    bool m_laidOut = false;
};

}  // namespace folium::quillset
