#pragma once
// 选择预借图书 (frm_yjts): the reservations desk's book picker. Titles found by
// title, barcode, class number, author or series; their copies; who holds a
// copy on loan. 选定(&S) (or a double click on a copy) leaves the copy's
// barcode in the session's gReserveBarcode; 关闭(&C) and Esc leave it as it was.
// Any copy may be chosen, whatever its status.

#include "vexa_session.h"

#include "common/db/result_table.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::ui {
class RowsGrid;
}

namespace folium::circ {
class FlexGrid;
class TitleList;
}

namespace folium::vexa {

class frm_yjts : public QDialog {
    Q_OBJECT
public:
    frm_yjts(VexaSession& session, db::Database& db, QWidget* parent = nullptr);

    QLineEdit* Text1;
    QRadioButton* Option[5];  // 题名, 条码号, 分类号, 著者, 丛书名
    ui::RowsGrid* mrd;        // titles: the title list's rows, read as drawn
    circ::FlexGrid* srd;      // copies
    circ::FlexGrid* jrd;      // the copy's loan
    QLabel* status;           // 状　态：
    QPushButton* Command1;    // 选定(&S)
    QPushButton* Command2;    // 关闭(&C)

    void search();
    void selectTitle(int row);
    void selectCopy(int row);
    void Command1_Click();
    void srd_DblClick(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int option() const;
    void showHeads();
    // The copies of a title not read: none shown nor to be chosen, the lists marked as not read.
    void dropCopies();

    VexaSession& m_session;
    db::Database& m_db;
    QLabel* m_values[7];  // 题名, 丛书名, 著者, 出版年, 索书号, 藏址, 单价
    circ::TitleList* m_titleList;  // the title set: the first screen at once, the rest after it
    db::ResultTable m_copies;
    bool m_copiesOpen = false;
    int m_titleRow = -1;
    int m_copyRow = -1;
    QString m_searchedBarcode;  // the barcode of the last search by barcode, else empty
};

}  // namespace folium::vexa
