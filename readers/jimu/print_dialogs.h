#pragma once
// The print menu's dialogs:
//   frmdzqd "打印读者清单": the readers of one unit or type through sel_dzqd,
//           shown as the printed reader list.
//   frmdzz  "打印读者证": chooses the cards to print (unit, type or card range,
//           with or without photo), checks the range and shows the cards
//           (sel_dzz, reader_card_print.h) in the print preview.
//   frmbz   "补办读者证": gathers the readers whose cards are to be issued
//           again into a list in memory, prints their cards and, when the
//           operator says so, stores the rows not stored yet in dzbz.
// A right click on the 打印(&P) buttons opens the barcode font chooser.

#include "readers/records/reissue.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::jimu {

struct JimuSession;
struct ReaderListReport;

class frmdzqd : public QDialog {
    Q_OBJECT
public:
    frmdzqd(JimuSession& session, db::Database& db, QWidget* parent = nullptr);
    QRadioButton* optUnit;  // 按读者单位
    QRadioButton* optType;  // 按读者类型
    QLabel* lblBox;
    QComboBox* cmbUnit;
    QComboBox* cmbType;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    void Form_Load();
    void cmdOk_Click();
    // Shows the list; a test may look at it in place of the preview.
    std::function<void(const ReaderListReport&)> showReport;

private:
    JimuSession& m_session;
    db::Database& m_db;
};

class frmdzz : public QDialog {
    Q_OBJECT
public:
    frmdzz(JimuSession& session, db::Database& db, QWidget* parent = nullptr);
    QRadioButton* optUnit;
    QRadioButton* optType;
    QRadioButton* optCard;   // 按证号
    QGroupBox* fraRange;     // 数据范围
    QLabel* lblBox;
    QComboBox* cmbUnit;
    QComboBox* cmbType;
    QGroupBox* fraCard;      // 读者证号
    QLineEdit* txtFrom;
    QLineEdit* txtTo;
    QRadioButton* optNoPhoto;
    QRadioButton* optPhoto;
    QPushButton* cmdPrint;
    QPushButton* cmdCancel;
    void Form_Load();
    void cmdPrint_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void switchOption();
    void printCards();
    JimuSession& m_session;
    db::Database& m_db;
};

class frmbz : public QDialog {
    Q_OBJECT
public:
    frmbz(JimuSession& session, db::Database& db, QWidget* parent = nullptr);
    QRadioButton* optDate;    // 按办证日期
    QRadioButton* optCard;    // 按读者证号
    QRadioButton* optStatus;  // 按读者证状态
    QDateEdit* dtpDate;
    QLineEdit* txtFrom;
    QLineEdit* txtTo;
    QComboBox* cmbStatus;
    QPushButton* cmdAdd;      // 加入(&A)
    QPushButton* cmdClear;    // 清除(&D)
    QLabel* lblCount;
    QTableWidget* mfg;
    QRadioButton* optNoPhoto;
    QRadioButton* optPhoto;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    void cmdAdd_Click();
    void mfg_Click(int row);
    void cmdClear_Click();
    void cmdPrint_Click();
    const QList<readers::ReissueRow>& batch() const { return m_batch; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showGrid();
    JimuSession& m_session;
    db::Database& m_db;
    QList<readers::ReissueRow> m_batch;
    qsizetype m_stored = 0;  // the batch's first rows, already in dzbz
    int m_current = -1;
};

}  // namespace folium::jimu
