#pragma once
// "图书剔旧": copies gathered into a pending list (accessioned on or before a
// date, a barcode range or a status), single rows dropped, then the whole list
// weeded: each copy moves from scxx into tscc. Copies on loan or reserved are
// not weeded: they stay listed and are reported, each with its reason; a copy
// listed twice is weeded once.

#include <QDialog>
#include <QList>
#include <QVariantList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class QiroGrid;

class frm_tscc : public QDialog {
    Q_OBJECT
public:
    frm_tscc(const QString& operatorName, db::Database& db, QWidget* parent = nullptr);

    void Form_Load();
    void cmdAdd_Click();     // 加入(&A)
    void cmdClear_Click();   // 清除(&D)
    void cmdWeed_Click();    // 剔旧(&B)
    void grid_Click(int row);
    void txtFrom_Enter();

    int pendingCount() const { return int(m_pending.size()); }
    QString pendingBarcode(int row) const;  // 0-based
    int currentRow() const { return m_current; }

    QRadioButton *optDate = nullptr, *optBarcode = nullptr, *optStatus = nullptr;
    QDateEdit* dtpDate = nullptr;
    QLineEdit *txtFrom = nullptr, *txtTo = nullptr;
    QComboBox* cmbStatus = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdClear = nullptr, *cmdWeed = nullptr, *cmdClose = nullptr;
    QiroGrid* grid = nullptr;
    QLabel* lblCount = nullptr;
    QProgressBar* progress = nullptr;

private:
    void setLayoutOfGrid();
    void showPending();
    void setCount();
    QString m_operator;
    db::Database& m_db;
    QList<QVariantList> m_pending;  // title, author, barcode, price, accession date
    int m_current = -1;
};

}  // namespace folium::qiro
