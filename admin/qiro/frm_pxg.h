#pragma once
// "数据批修改": copy status, holding location (by location or barcode range),
// reader unit, card expiry, and deleting or cancelling readers, each in a frame
// of its own; each change asks first and reports success or the failure.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class frm_pxg : public QDialog {
    Q_OBJECT
public:
    frm_pxg(const QString& connectString, db::Database& db, QWidget* parent = nullptr);

    void Form_Load();  // the lists from para: locations, units, statuses
    void CmdCs_Click();
    void Check1_Click();
    void locationChosen();  // an item chosen in cmb1 or cmb2
    void Text1_Enter();
    void Text2_Enter();
    void cmdcz_Click();
    void unitChosen();  // an item chosen in cmb3 or cmb4
    void cmddw_Click();
    void cmdyxq_Click();
    void Option1_Click();
    void Option2_Click();
    void cmb5_Chosen();
    void Combo1_Chosen();
    void cmdsc_Click();
    void Command1_Click();

    QComboBox *CmbOs = nullptr, *CmbNs = nullptr;
    QPushButton* CmdCs = nullptr;
    QComboBox *cmb1 = nullptr, *cmb2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr;
    QPushButton* cmdcz = nullptr;
    QComboBox *cmb3 = nullptr, *cmb4 = nullptr;
    QPushButton* cmddw = nullptr;
    QDateEdit *dtpk1 = nullptr, *dtpk2 = nullptr;
    QPushButton* cmdyxq = nullptr;
    QRadioButton *Option1 = nullptr, *Option2 = nullptr;
    QComboBox *cmb5 = nullptr, *Combo1 = nullptr;
    QPushButton *cmdsc = nullptr, *Command1 = nullptr, *cmdgb = nullptr;

private:
    QString m_connectString;
    db::Database& m_db;
};

}  // namespace folium::qiro
