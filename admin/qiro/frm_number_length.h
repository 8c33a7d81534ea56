#pragma once
// The two number-length windows: frm_tmcd "设置条码长度" (para row 1) and
// frm_dzzcd "设置读者证长度" (para row 2). One box of at most two digits, "位"
// after it, and "确定", which stores the length and closes; the close box
// closes without storing.

#include "common/db/rows/number_lengths.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class FrmNumberLength : public QDialog {
    Q_OBJECT
public:
    FrmNumberLength(db::NumberLength which, db::Database& db, QWidget* parent = nullptr);

    // Reads the stored length into the box; a failure is shown and the box keeps "7".
    void Form_Load();
    void cmdOK_Click();

    QLineEdit* Text1 = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    db::NumberLength m_which;
    QString m_read;  // the length as the window read it
    db::Database& m_db;
};

}  // namespace folium::qiro
