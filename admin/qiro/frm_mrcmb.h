#pragma once
// "MARC模板管理": the MARC field list and the selected field's subfields, each
// with its editor (description, three flags 否/是, value list). 新增字段(&A)
// and 新增子字段(&N) become 取消(&C) while a row is edited; 保存(&S) stores it.
// Renaming or deleting a field carries to its subfields.

#include "admin/upkeep/marc_definitions.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class QiroGrid;

class frm_mrcmb : public QDialog {
    Q_OBJECT
public:
    explicit frm_mrcmb(db::Database& db, QWidget* parent = nullptr);

    enum class Mode { Browsing, EditingField, EditingSubfield };
    enum class List { Fields, Subfields };

    void Form_Load();
    void fgrd_Click(int row);
    void sgrd_Click(int row);
    void CmdFnew_Click();
    void CmdSnew_Click();
    void CmdMdf_Click();
    void CmdDel_Click();
    void CmdSav_Click();
    void flst_Click(int row);
    void slst_Click(int row);
    void fadd_Click();
    void sadd_Click();
    void fdel_Click();
    void sdel_Click();

    Mode mode() const { return m_mode; }
    List activeList() const { return m_active; }
    static QStringList listItems(const QListWidget* list);

    QGroupBox *fraFields = nullptr, *fraField = nullptr, *fraSubfields = nullptr, *fraSubfield = nullptr;
    QiroGrid *fgrd = nullptr, *sgrd = nullptr;
    QLineEdit *fno = nullptr, *fms = nullptr, *fqz = nullptr;
    QComboBox *fcf = nullptr, *fbb = nullptr, *fmr = nullptr;
    QListWidget* flst = nullptr;
    QPushButton *fadd = nullptr, *fdel = nullptr;
    QLineEdit *sno = nullptr, *sms = nullptr, *sqz = nullptr;
    QComboBox *scf = nullptr, *sbb = nullptr, *smr = nullptr;
    QListWidget* slst = nullptr;
    QPushButton *sadd = nullptr, *sdel = nullptr;
    QPushButton *CmdFnew = nullptr, *CmdSnew = nullptr, *CmdMdf = nullptr, *CmdDel = nullptr, *CmdSav = nullptr,
                *CmdCls = nullptr;

private:
    struct Editor {
        QLineEdit *code, *description, *entry;
        QComboBox* flags[3];
        QListWidget* list;
        QPushButton *add, *remove;
    };
    Editor fieldEditor() const;
    Editor subfieldEditor() const;
    static void clearEditor(const Editor& e);
    static void showRow(const Editor& e, const upkeep::DefinitionRow& row, int first);
    static upkeep::DefinitionEdit editOf(const Editor& e);
    void addValue(const Editor& e, bool keepEntry);
    void ShowFieldGridHeader();
    void ShowSubfieldGridHeader();
    void bindFields();
    void bindSubfields();
    // Field `row` (from 1) chosen, with its subfields as read.
    void showField(int row, QList<upkeep::DefinitionRow> subfields);
    // A list read again after a save or deletion; when it cannot be read its grid is
    // emptied and marked as not read (the subfields with the fields), and false returned.
    bool rereadFields();
    bool rereadSubfields();
    void dropSubfields();
    void setBrowsing();
    void startEditing(Mode mode, bool newRow);
    void cancelEditing();
    bool hasField() const { return m_fieldRow >= 0 && m_fieldRow < m_fields.size(); }

    db::Database& m_db;
    QList<upkeep::DefinitionRow> m_fields, m_subfields;
    int m_fieldRow = -1, m_subfieldRow = -1;
    bool m_subfieldsOpen = false;
    bool m_newRow = false;
    Mode m_mode = Mode::Browsing;
    List m_active = List::Subfields;
};

}  // namespace folium::qiro
