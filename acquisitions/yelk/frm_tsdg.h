#pragma once
// 图书订购管理 (frm_tsdg): order heads and their lines. The operator makes and
// changes heads, adds, changes and deletes the titles ordered under a head,
// checks the catalogue before ordering ("查重(&F)") and gets the publisher from
// the ISBN.
//
// Browsing: the buttons read "删除(&D)" and "修改(&M)"; editing (a new order,
// a change, a new line): "保存(&S)" and "取消(&C)". Every save checks the head
// and the line first and writes both in one transaction, then starts the next
// line; "取消(&C)" goes back to browsing. A new order is always a new head.
//
// The catalogue check runs on connections of its own, off the window's thread: the
// window stays usable while a check that finds much of the catalogue is read. Its
// first screen of hits is read ahead, beside the whole check, and shown as soon as
// it comes; the other hits follow when the whole check is read (a page at a time).
// A new check or closing the window drops what was still to come and stops the
// statements.
//
// Lines that name a head no longer there (rows an older version left) are listed
// under an empty head row after the heads: they can be deleted, nothing else, and
// the row goes with the last of them.

#include "acquisitions/orders/catalogue_check.h"
#include "acquisitions/orders/orders.h"

#include <QComboBox>
#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace folium::db {
class Database;
class PagedRows;
}

namespace folium::ui {
class RowsGrid;
}

namespace folium::yelk {

class OrderGrid;

inline constexpr char kNewLineHint[] = "双击添加新书...";

// The supplier, contact and phone boxes: typed freely, their lists filled from
// earlier orders each time one of them opens its list.
class SupplierCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void aboutToDropDown();
};

class frm_tsdg : public QDialog {
    Q_OBJECT
public:
    frm_tsdg(db::Database& db, const QString& operatorName, QWidget* parent = nullptr);
    ~frm_tsdg() override;

    // Buttons, as their clicks run them.
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdmdf_Click();
    void Command1_Click();  // the catalogue check
    // Clicks and double clicks on the grids' data rows (0 the first).
    void msgrd_Click(int row);
    void msgrd_DblClick(int row);
    void msgrd1_Click(int row);
    void msgrd1_DblClick();
    void msgrd2_Click(int row);
    void fill_gys();

    bool editing() const;
    const QList<acq::OrderHead>& heads() const { return m_heads; }
    const QList<acq::OrderLine>& lines() const { return m_lines; }
    int currentHead() const { return m_head; }
    int currentLine() const { return m_line; }
    // The catalogue hits shown, and whether the last check's have all come.
    const db::ResultTable& hits() const;
    bool hitsComplete() const;

    QGroupBox* fraHead;
    QGroupBox* fraLine;
    QGroupBox* fraSearch;
    QGroupBox* fraHits;
    QGroupBox* fraList;
    QLineEdit* Text3[2];
    SupplierCombo* Combo2[3];
    QDateEdit* dtdg;
    QDateEdit* dtdh;
    QLabel* Label3;  // buyer
    QComboBox* cmb1;
    QLineEdit* Text2;
    QPushButton* Command1;
    QLineEdit* Text1[11] = {};  // 0 title, 1 author, 2 ISBN, 3 publisher, 8 price, 9 quantity, 10 amount
    QComboBox* cmb[4] = {};     // 0 document type, 3 language
    OrderGrid* msgrd;
    OrderGrid* msgrd1;
    ui::RowsGrid* msgrd2;  // the catalogue hits, read from m_hits as drawn
    QPushButton* cmdAdd;
    QPushButton* cmdDel;
    QPushButton* cmdmdf;
    QPushButton* cmdClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    // The order heads read again, the head `selectId` chosen, and its lines; false when
    // they could not be read (told, the lists emptied and marked as not read).
    bool readHeads(int selectId);
    bool showHeads(int selectId);
    // The chosen head's lines read again, line `selectLine` chosen; false as above.
    bool find_mx(int selectLine);
    void dropLists();
    void dropLines();
    void show_dd();
    void clear_dd();
    void show_mx();
    void clear_mx();
    void fmt_msgrd1();
    void fmt_msgrd2();
    void showNoHits();
    void hitsAdded(int first, int count);
    void dropHitsToCome();
    bool save();
    void deleteCurrent();
    // A head gone is shown: told that only its lines can be deleted.
    bool refuseGone();
    void startNextLine();
    void toBrowsing();
    void setEditingCaptions(bool editing);
    void recomputeAmount();
    void lookUpPublisher();
    void enterPressed(QObject* watched);
    void refuse(const QString& message, QWidget* field);

    db::Database& m_db;
    QString m_operator;
    QList<acq::OrderHead> m_heads;
    QList<acq::OrderLine> m_lines;
    db::PagedRows* m_hits;      // the catalogue hits (catalogueHits), read behind the window
    db::ResultTable m_noHits;   // the one row saying no title was found
    int m_head = -1;         // current head, -1 none
    int m_line = -1;         // current line, -1 none
    bool m_newHead = false;  // the head fields hold a head not yet saved
    bool m_newLine = false;  // the line fields hold a line not yet saved
};

}  // namespace folium::yelk
