#pragma once
// The simple cataloguing editor ("简单编目---带*标记的为必填项"): a fixed list
// of 23 labelled values on the left instead of the MARC field grid; on the
// right the duplicate check with its hits, the copies and the commands. The
// record behind the values is the MARC editor's (field table, record text,
// save with control number, sequence number and copies).
//
// Grid rows are counted as the operator sees them: grid row n edits
// template row n (row 0, the control number, is never shown); copies and
// hits count from 1.

#include "cataloguing/editor/copies.h"
#include "cataloguing/forms/editor_frame.h"
#include "cataloguing/marc/db_field_definitions.h"
#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/simple/field_template.h"
#include "common/db/guard/recordset.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::catforms {
class CatalogueDuplicateCheck;
class cbs_tj;
class CellEditorGrid;
class CopiesFrame;
}  // namespace folium::catforms

namespace folium::zubo {

class frm_SmpEdit : public QDialog {
public:
    frm_SmpEdit(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);
    ~frm_SmpEdit() override;

    // ---- the template grid ----------------------------------------------
    QTableWidget* MrcGrd;
    QLineEdit* Vtxt;  // free-text cell editor
    QComboBox* Vlst;  // value-list cell editor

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
    QPushButton *CmdAdd, *CmdMdf, *CmdDel, *CmdSave, *CmdCancel, *CmdClose, *CmdPar;

    // ---- state ----------------------------------------------------------
    QString EditState;          // "", "xs", "fb", "tl", "dj", "xg"
    bool FromCatalogue = false; // the hits are rows of sm
    bool GridLocked = false;    // the template grid opens no editor
    bool Browsing = false;      // browse mode (the copies grid opens no editor)
    simple::FieldTemplate& fields() { return m_template; }
    marc::MarcFieldTable& table() { return m_table; }
    bool recordLoaded() const { return m_recordLoaded; }
    db::Recordset& hits() { return m_hits; }
    db::Recordset& copies() { return m_copies; }
    editor::NewBarcodes chkbk;

    // ---- routines and handlers (also driven by the tests) ---------------
    void ShowMarcGrid();
    void SetBrowseMode();
    void SetEditMode();
    void InitNewRecord();
    void ShowHitRecord();
    void ShowCopies(const QString& kzh);
    void AddBook(int count);
    bool Mdf_jg(const Money& price);
    Money GetJg();

    void CmdCc_Click();
    void BibGrd_Click();
    void CmdXs_Click();
    void CmdTl_Click();
    void CmdFb_Click();
    void CmdDj_Click();
    void CmdMdf_Click();
    void CmdCancel_Click();
    void CmdDel_Click();
    void CmdSave_Click();
    void CmdAdd_Click();
    void CmdPar_Click();
    void CmbCz_KeyPress();  // Enter in the location box

    // The template grid: a click on a cell (grid row, column 0 or 1) and the
    // commits of the two cell editors.
    void MrcGrd_Click(int gridRow, int column);
    void Vtxt_LostFocus();
    void Vlst_LostFocus();
    void Vlst_Choose(int index);
    void ClassPicker();  // Ctrl+F on the 分类号 row

    // The copies grid.
    void TsGrd_Click(int gridRow, int column);
    void TxtEd_LostFocus();
    void CmbEd_LostFocus();
    void TxtEd_FillDown();  // Ctrl+T

    // Runs the publisher entry form opened for an unknown prefix (its ISBN box
    // holds the prefix; exec() when unset), and opens the cataloguing parameters
    // form (replaceable by tests).
    std::function<void(catforms::cbs_tj& form)> runPublisherForm;
    std::function<void()> openParameters;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // After a refused 保存, asks before the pending changes are dropped.
    void closeEvent(QCloseEvent* event) override;

private:

    void buildWindow();
    void buildTemplateGrid();
    void buildSearchFrame();
    void buildCopiesFrame();
    void buildCommandFrame();
    void Form_Load();
    void InitMarcGrid();

    // Search and hits.
    void BandHits();
    bool hasHit() const;
    void EditFromHit(const QString& state);

    // Template cells.
    void setCell(int row, const QString& text);
    QString cellText(int row) const;
    void commitTemplateEditors();
    void openRow(int gridRow);
    bool vtxtKey(QKeyEvent* key);
    bool vlstKey(QKeyEvent* key);
    void showCopiesFrameFocus();

    // Copies.
    void BandCopies();
    void ShowCopyHead();
    void ShowBibHead();
    void commitCopyEditors();
    void hideCopyEditors();
    // After a 保存 refused for the record changed or deleted at another workstation:
    // the record as stored now with the operator's values kept, or a new record.
    void showRecordNow(catsave::SaveOutcome& save);
    // The record is gone (deleted here or elsewhere): an empty new record, no copies, browsing.
    void showNoRecord();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    simple::FieldTemplate m_template;
    marc::MarcFieldTable m_table;
    marc::Leader m_leader;
    marc::DbFieldDefinitions m_defs;
    std::unique_ptr<marc::MarcPrompts> m_prompts;
    bool m_recordLoaded = false;

    db::Recordset m_hits;
    std::unique_ptr<catforms::CatalogueDuplicateCheck> m_check;
    db::Recordset m_copies;
    QString m_copiesKzh = QStringLiteral("0");

    catforms::CellEditorGrid* m_cells = nullptr;  // the grid and its two editors
    bool m_busy = false;
    catforms::CopiesFrame* m_copiesFrame = nullptr;
    catforms::CommandButtons m_commands;
    std::unique_ptr<catforms::EditorFrame> m_frame;
};

}  // namespace folium::zubo
