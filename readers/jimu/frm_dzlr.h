#pragma once
// The input template form "读者模板": the sex, status, unit and type boxes and
// the two dates with which the reader editor begins a new reader.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::jimu {

struct JimuSession;

class frmDZLR : public QDialog {
    Q_OBJECT
public:
    frmDZLR(JimuSession& session, db::Database& db, QWidget* parent = nullptr);

    QComboBox* cmbSex;
    QComboBox* cmbStatus;
    QComboBox* cmbUnit;
    QComboBox* cmbType;
    QDateEdit* dtpStart;
    QDateEdit* dtpEnd;
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    void Form_Load();
    void cmdSave_Click();
    // The stored form of the boxes.
    QString set_md() const;

private:
    JimuSession& m_session;
    db::Database& m_db;
    QString m_storedTemplate;  // the template as Form_Load read it, which 保存 replaces
};

}  // namespace folium::jimu
