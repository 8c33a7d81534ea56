#pragma once
// "导出图书目录": the titles of the pool or of the catalogue, of one class
// letter (or a typed class number) or of all classes, with author, ISBN,
// publisher, date of publication, class number and price, into a workbook.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::quillset {

struct QuillsetSession;

class Frm_ExprtCat : public QDialog {
    Q_OBJECT
public:
    Frm_ExprtCat(QuillsetSession& session, db::Database& db, QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QRadioButton* Opt[2];  // 套录数据 (tsm), 馆藏图书数据 (sm)
    QGroupBox* Frame2;
    QLabel* Label1;
    QComboBox* cmb;        // "所有类别" and the class letters; a class may be typed
    QPushButton* CmdExprt;
    QPushButton* CmdClose;

    void Form_Load();
    void CmdExprt_Click();

private:
    QuillsetSession& m_session;
    db::Database& m_db;
};

}  // namespace folium::quillset
