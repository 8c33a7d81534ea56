#pragma once
// The twin list forms: frmdzlx "读者类型设置" edits para.dzlx, frmdzdw
// "读者单位设置" edits para.dzdw. The list lives in the form until 保存(&S);
// each type carries its lending rules wherever it moves in the list.

#include "readers/records/reader_lists.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::jimu {

enum class ListKind { Types, Units };

class frmParaList : public QDialog {
    Q_OBJECT
public:
    frmParaList(ListKind kind, db::Database& db, QWidget* parent = nullptr);

    QLineEdit* Text1;
    QListWidget* List1;
    QPushButton* cmdAdd;
    QPushButton* cmdModify;
    QPushButton* cmdDelete;
    QPushButton* cmdUp;
    QPushButton* cmdDown;
    QPushButton* cmdRefresh;
    QPushButton* cmdSave;

    void Form_Load();
    void Add();
    void Modify();
    void Delete();
    void Up();
    void Down();
    void Refresh();
    void Save();
    bool cmplst(const QString& text) const;

    QList<readers::ListEntry> entries() const;

private:
    void List1_Click();
    void addEntry(const readers::ListEntry& e);
    void swapWith(int offset);

    ListKind m_kind;
    db::Database& m_db;
    QList<readers::ListEntry> m_asRead;  // the list as read: a save compares with it
};

}  // namespace folium::jimu
