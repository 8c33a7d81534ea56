#pragma once
// The MARC cataloguing editor ("Marc编目"): the record in the field grid on
// the left; on the right the duplicate check with its hits, the copies of the
// record and the record commands.
//
// Grid rows are counted as the operator sees them: row 1 is the first data
// row (table row 0 of the field table, the first hit, the first copy).

#include "cataloguing/editor/copies.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/marc/addable_fields.h"
#include "cataloguing/marc/db_field_definitions.h"
#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"
#include "cataloguing/forms/editor_frame.h"

#include "common/db/guard/recordset.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

namespace folium::catsave {
struct SaveOutcome;
}

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::catforms {

class CatalogueDuplicateCheck;
class CopiesFrame;
class MarcFieldGrid;
class cbs_tj;

class frm_MrcEdit : public QDialog {
    Q_OBJECT
public:
    frm_MrcEdit(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);
    ~frm_MrcEdit() override;

    // ---- the field grid -------------------------------------------------
    QTableWidget* MrcGrd;
    QLineEdit* Vtxt;     // text cell editor
    QComboBox* Vlst;     // value-list cell editor
    QListWidget* mrclst; // fields or subfields that may be added
    QMenu* istfld;       // field pop-up menu
    QMenu* istsub;       // subfield pop-up menu
    QAction *ist, *zjf, *insflag, *MarcJY, *ViewMarc, *delfld, *EditHead;
    QAction *instsub, *zjzzd, *delsub, *fzfl, *scpy;

    // ---- duplicate check ------------------------------------------------
    QGroupBox* FraCc;  // "书目查重"
    QComboBox* CmbTj;
    QLineEdit* TxtTj;
    QPushButton* CmdCc;
    QTableWidget* BibGrd;
    QPushButton *CmdDj, *CmdTl, *CmdFb, *CmdXs;

    // ---- copies ---------------------------------------------------------
    QGroupBox* FraBook;  // "书册信息"
    QLineEdit* Txtjc;
    QLineEdit* Txtsl;
    QComboBox* CmbCz;
    QTableWidget* TsGrd;
    QLineEdit* TxtEd;
    QComboBox* CmbEd;

    // ---- commands -------------------------------------------------------
    QGroupBox* FraCmd;  // "操  作"
    QPushButton *CmdAdd, *CmdMdf, *CmdDel, *CmdMout, *CmdSave, *CmdCancel, *CmdClose, *CmdMin;

    // ---- state ----------------------------------------------------------
    QString EditState;  // "", "xs", "fb", "tl", "dj", "xg"
    bool MarcGridLocked = false;
    bool CopyGridLocked = false;
    bool FromCatalogue = false;
    marc::MarcFieldTable& table() { return m_table; }
    marc::Leader& leader() { return m_leader; }
    db::Recordset& hits() { return m_hits; }
    db::Recordset& copies() { return m_copies; }
    editor::NewBarcodes chkbk;

    // ---- routines and handlers (also driven by the tests) ---------------
    void ShowMarcGrid();
    void ShowHitRecord();
    void ShowBibHead();
    void ShowCopyHead();
    void ShowCopies(const QString& kzh);
    void SetBrowseMode();
    void SetEditMode();
    void InitNewRecord();
    void AddBook(int count);

    void CmdCc_Click();
    void BibGrd_Click();
    void CmdXs_Click();
    void CmdTl_Click();
    void CmdFb_Click();
    void CmdDj_Click();
    void CmdMdf_Click();
    void CmdCancel_Click();
    void CmdClose_Click();
    void CmdDel_Click();
    void CmdMout_Click();
    void CmdMin_Click();
    void CmdAdd_Click();
    void CmdSave_Click();
    void CmbCz_KeyPress();  // Enter in the location box

    // The field grid: a click on a cell, and the commits of the cell editors.
    void MrcGrd_Click(int gridRow, int column);
    void Vtxt_LostFocus();
    void Vlst_LostFocus();
    void Vlst_Choose(int index);
    // The pop-up menus' commands act on the current cell.
    void setMarcCell(int gridRow, int column);
    int marcGridRow() const;  // current grid row (1 = table row 0)
    // 插入字段, 追加字段, 插入子字段, 追加子字段: the addable fields or subfields
    // listed at the current row (insert) or below it (append).
    enum class AddColumn { Field, Subfield };
    void ist_Click();
    void zjf_Click();
    void instsub_Click();
    void zjzzd_Click();
    void ListAddable(bool insertMode, AddColumn column);
    void ListAddable(bool insertMode);  // on the current column (0: fields)
    void mrclst_Click(int index);
    void delfld_Click();
    void delsub_Click();
    void insflag_Click();
    void fzfl_Click();
    void scpy_Click();
    void MarcJY_Click();
    void ViewMarc_Click();
    void EditHead_Click();
    QString MakePingYin(int tableRow);

    // The holdings grid.
    void TsGrd_Click(int gridRow, int column);
    void TxtEd_LostFocus();
    void CmbEd_LostFocus();
    void CmbEd_KeyPress();  // Enter in the list cell editor
    void TxtEd_FillDown();  // Ctrl+T
    void TxtEd_Enter();

    // Runs the publisher entry form opened for an unknown prefix, its ISBN box
    // holding the prefix (exec() when unset; replaceable by tests).
    std::function<void(cbs_tj& form)> runPublisherForm;

protected:
    void showEvent(QShowEvent* event) override;
    // Esc neither closes the editor nor drops the record being worked on.
    void keyPressEvent(QKeyEvent* event) override;
    // After a refused 保存, asks before the pending changes are dropped.
    void closeEvent(QCloseEvent* event) override;

private:
    class Prompts;

    void buildWindow();
    void buildMarcGrid();
    void buildSearchFrame();
    void buildCopiesFrame();
    void buildCommandFrame();
    void buildGrowth();
    void Form_Load();

    // Search.
    void BandHits();
    bool hasHit() const;

    // Field grid.
    void commitMarcEditors();
    // The 010$a commit; *committed tells whether it stored the text itself.
    void GetPublishAndOpen(int tableRow, const QString& text, bool* committed);

    // Holdings grid.
    void BandCopies();
    // After a 保存 refused for the record changed or deleted at another workstation:
    // the record as read anew (the table already merged), or a new record.
    void showRecordNow(catsave::SaveOutcome& save);
    void commitCopyEditors();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    marc::MarcFieldTable m_table;
    marc::Leader m_leader;
    marc::DbFieldDefinitions m_defs;
    std::unique_ptr<marc::MarcPrompts> m_prompts;

    db::Recordset m_hits;
    std::unique_ptr<CatalogueDuplicateCheck> m_check;
    db::Recordset m_copies;
    QString m_copiesKzh = QStringLiteral("0");

    MarcFieldGrid* m_grid = nullptr;
    int m_shadedRow = 0;
    bool m_busy = false;  // a commit is running
    CopiesFrame* m_copiesFrame = nullptr;
    CommandButtons m_commands;
    std::unique_ptr<EditorFrame> m_frame;
};

}  // namespace folium::catforms
