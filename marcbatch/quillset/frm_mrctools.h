#pragma once
// "Marc工具", the MARC file editor: a MARC file (or a spreadsheet of record
// texts) read into the record list, its records shown one at a time in the
// field grid and edited there, and the whole list written to a new MARC file
// ("导出(&O)") or loaded into the copy-cataloguing pool ("导入(&I)").
//
// An edit changes only the field table; the record goes back into the list
// when the operator moves to another record and says Yes. A text read runs
// in two passes (count, then read) with the window served between blocks;
// "暂停(&P)" / "继续(&G)" hold and resume it, closing the window or
// choosing another file stops it. Bytes that are no record are skipped and
// reported; a record that unpacks only in part says so, and storing it back
// asks first.

#include "quillset_session.h"

#include "cataloguing/marc/db_field_definitions.h"
#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::catforms {
class MarcFieldGrid;
}

namespace folium::quillset {

class frm_MrcTools : public QDialog {
    Q_OBJECT
public:
    frm_MrcTools(QuillsetSession& session, db::Database& db, QWidget* parent = nullptr);
    ~frm_MrcTools() override;

    // "导入(&I)": the list goes into the pool.
    void setImportMode();

    // ---- the field grid (grid row i shows table row i) -------------------
    QTableWidget* MrcGrd;
    QLineEdit* Vtxt;
    QComboBox* Vlst;
    QListWidget* mrclst;
    QMenu* istfld;
    QMenu* istsub;
    QAction *ist, *zjf, *delfld, *insflag, *EditHead, *MarcJY, *ViewMarc;
    QAction *instsub, *zjzzd, *delsub, *fzfl, *scpy;

    // ---- record list and commands ----------------------------------------
    QListWidget* biblst;
    QProgressBar* pgb;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* CmdAdd;     // 选择(&B)
    QPushButton* CmdDel;     // 暂停(&P) / 继续(&G)
    QPushButton* CmdMdf;     // 第一条(&F)
    QPushButton* CmdCancel;  // 最后条(&L)
    QPushButton* CmdSave;    // 导出(&O) / 导入(&I)
    QPushButton* CmdClose;   // 关闭(&C)

    // Reading (frm_mrctools_read.cpp).
    void CmdAdd_Click();
    void CmdDel_Click();
    void readFile(const QString& path);  // as a chosen file name is read
    // The list (frm_mrctools.cpp).
    void biblst_Click(int k);
    void CmdMdf_Click();
    void CmdCancel_Click();
    void CmdSave_Click();
    // The grid (frm_mrctools_grid.cpp).
    void ShowMarcGrid();
    void MrcGrd_Click(int row, int column);
    void commitEditors();
    void mrclst_Click(int index);
    void openAddable(bool fieldColumn, bool insertMode);
    void delfld_Click();
    void delsub_Click();
    void insflag_Click();
    void EditHead_Click();
    void MarcJY_Click();
    void ViewMarc_Click();
    void fzfl_Click();
    void scpy_Click();

    // State shared by reading, list, editing and saving.
    QList<QByteArray> RecordTexts;
    int ShownRecordIndex = -1;
    bool RecordModified = false;
    marc::MarcFieldTable& table() { return m_table; }
    marc::Leader& leader() { return m_leader; }
    // Why the record shown unpacked only in part; empty when it is whole.
    const QString& shownCutShort() const { return m_cutShort; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    class Prompts;
    marc::MarcPrompts& prompts();
    void Form_Load();
    void buildGrid();
    void buildList();
    void readText(const QString& path);
    void readSheet(const QString& path);
    void endRead(int n, const QString& report);
    bool yieldRead(int readId);
    void exportList();
    void importList();

    QuillsetSession& m_session;
    db::Database& m_db;
    marc::DbFieldDefinitions m_defs;
    std::unique_ptr<Prompts> m_prompts;
    marc::MarcFieldTable m_table;
    marc::Leader m_leader;
    QString m_cutShort;
    catforms::MarcFieldGrid* m_grid = nullptr;
    // Reading: the read running or paused, and whether it is to stop.
    int m_readId = 0;
    bool m_readOpen = false;
    bool ReadPaused = false;
    bool m_closing = false;
    bool m_laidOut = false;
};

}  // namespace folium::quillset
