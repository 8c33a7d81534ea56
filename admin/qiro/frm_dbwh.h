#pragma once
// Backing the database up and restoring it, "数据备份" / "数据恢复": one window,
// the selected option (not the caption) decides which. A restore asks first,
// refuses while other programs are connected to the database, closes the
// program's own connection for it and opens it again afterwards; refused by a
// working copy on the server it cannot tell as its own, it offers to drop it.
// Either runs behind the window (work_window.h), which shows that it works and
// can stop it; a stop leaves the backup file or the database as it was.

#include "common/backup/backup.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class frm_dbwh : public QDialog {
    Q_OBJECT
public:
    explicit frm_dbwh(db::Database& db, QWidget* parent = nullptr);

    // Opened from the menu: caption and option of the entry, after loading.
    void openAs(const QString& caption, bool restore);

    void Command1_Click();  // 浏览(&B)
    void Command2_Click();  // 确定(&O)

    QRadioButton* Option1 = nullptr;  // 备份数据库
    QRadioButton* Option2 = nullptr;  // 还原数据库
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

    void done(int result) override;

private:
    // The program's connection open again (after a restore, or a failed one).
    void reopenConnection();

    db::Database& m_db;
};

}  // namespace folium::qiro
