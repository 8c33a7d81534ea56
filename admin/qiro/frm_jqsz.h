#pragma once
// The holiday list, "假期设置": named date ranges added, changed and deleted in
// the window; "关闭(&C)" writes the list into para.jqsz and closes, the close
// box closes without writing.

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class frm_jqsz : public QDialog {
    Q_OBJECT
public:
    explicit frm_jqsz(db::Database& db, QWidget* parent = nullptr);

    enum class Mode { Browsing, Adding, Changing };

    void Form_Load();
    void selectItem(int index);  // as a click on the item: its parts into the fields
    void cmdAddSave_Click();     // "添加(&A)" or "保存(&S)" by the caption
    void cmdModify_Click();
    void cmdDelete_Click();
    void cmdClose_Click();

    Mode mode() const { return m_mode; }
    QStringList items() const;

    QListWidget* List1 = nullptr;
    QGroupBox* fraInfo = nullptr;
    QLineEdit* txtName = nullptr;
    QDateEdit* DTPicker[2] = {};
    QPushButton* cmdAddSave = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void browse();
    void resetEntry();
    db::Database& m_db;
    QStringList m_asRead;  // the list as read, compared when saving
    Mode m_mode = Mode::Browsing;
    bool m_loaded = false;
};

}  // namespace folium::qiro
