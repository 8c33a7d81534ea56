#pragma once
// "修改维护授权码": the administrator replaces the maintenance access code that
// system initialisation and the pool maintenance ask for. The old code is asked
// first, the new one twice; it is kept as a hash (common/auth/maintenance_code.h).

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class frm_sqm : public QDialog {
    Q_OBJECT
public:
    explicit frm_sqm(db::Database& db, QWidget* parent = nullptr);

    QLineEdit* TxtOld = nullptr;     // 原授权码
    QLineEdit* TxtNew = nullptr;     // 新授权码
    QLineEdit* TxtRepeat = nullptr;  // 确认新授权码
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOk_Click();

private:
    db::Database& m_db;
};

}  // namespace folium::qiro
