#pragma once
// "导出MARC数据": records that carry a record text, found in the pool or in the
// catalogue by title, author, ISBN, control number, class number, series,
// cataloguing date or all of them, listed in a grid, viewed one at a time, and
// appended to a MARC file. "停止(&S)" ends a running export after the record
// being written.
//
// The list holds the shown columns and each record's key, not its text: the grid
// reads its cells from the list as they are drawn, the viewer and the export read
// the record texts by key. A search shows its first screen at once and the rest
// comes in behind it while the window stays usable; an export started meanwhile
// writes the records as they come in, up to the list's last.

#include "common/db/result_table.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
class PagedRows;
}

namespace folium::ui {
class RowsGrid;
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
    ui::RowsGrid* mfg;      // the list's rows, read as drawn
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

    // The list of the last search (empty when none is open) and whether it is whole.
    const db::ResultTable& Hits() const;
    bool HitsComplete() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ShowResultHead();
    void ShowCount();
    void closeList();
    // Waits, as the window's events go on, until the list holds more than `rows`
    // rows, is whole, or the export is stopped.
    void waitForRows(int rows);

    db::Database& m_db;
    db::PagedRows* m_all;       // the list of the last search, a page at a time
    const db::ResultTable* m_rows = nullptr;  // the open list (m_all's); none before a search
    bool m_pool = true;         // the list's table: tsm, or sm
    int m_current = -1;         // the current record's row of the list; -1: none
    QString m_listFailure;      // why the rest of the list could not be read
    bool m_running = false;
    bool m_stop = false;
    bool m_laidOut = false;
};

}  // namespace folium::quillset
