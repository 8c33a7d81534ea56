#pragma once
// "联机检索": the MARC tools' Z39.50 client for copy cataloguing in batches.
// The operator checks one server, fetches up to the download count of
// records for a search key and term, browses and edits the hits in the MARC
// field grid, deletes hits, and stores them all in the copy-cataloguing pool
// with one batch ("存入套录库") or writes them as a MARC file ("存为文件").
// Nothing reaches the pool before one of those batches; a new search or
// closing the window drops hits not stored.
//
// The fetch runs off the window's thread: the window stays responsive, the
// hits appear as they come, and "停止(&T)" ends the fetch before its next
// record. Grid rows are counted as the operator sees them: row 1 is the
// first data row (table row 0, the first hit).

#include "quillset_session.h"

#include "cataloguing/marc/db_field_definitions.h"
#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"
#include "cataloguing/marc/addable_fields.h"
#include "cataloguing/routines/catalogue_session.h"
#include "marcbatch/online/online_servers.h"
#include "common/db/guard/recordset.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::catforms {
class DuplicateSearchPanel;
class MarcFieldGrid;
}

namespace folium::quillset {

inline constexpr char kNoServerChosen[] = "未选择联机检索服务器！";

class frm_MrcEdit : public QDialog {
    Q_OBJECT
public:
    frm_MrcEdit(QuillsetSession& session, db::Database& db, QWidget* parent = nullptr);
    ~frm_MrcEdit() override;

    // ---- the MARC field grid --------------------------------------------
    QTableWidget* MrcGrd;
    QLineEdit* Vtxt;
    QComboBox* Vlst;
    QListWidget* mrclst;
    QMenu* istfld;
    QMenu* istsub;
    QAction *ist, *zjf, *delfld, *insflag, *EditHead, *MarcJY, *ViewMarc;
    QAction *instsub, *zjzzd, *delsub, *fzfl, *scpy;

    // ---- search ---------------------------------------------------------
    QGroupBox* Frame1;  // "联机检索"
    QComboBox* CmbTj;
    QLineEdit* TxtTj;
    QPushButton* CmdCc;    // 检索(F)
    QProgressBar* pgb;     // the fetch's progress
    QPushButton* CmdStop;  // 停止(&T), while a fetch runs
    QTableWidget* BibGrd;

    // ---- parameters -----------------------------------------------------
    QGroupBox* Frame2;  // "联机检索参数"
    QRadioButton* Opt[3] = {};
    QLineEdit* Txtsl;
    QListWidget* Lst;
    QPushButton* CmdTest;

    // ---- commands -------------------------------------------------------
    QGroupBox* Frame3;  // "操  作"
    QPushButton *CmdAdd, *CmdMdf, *CmdDel, *CmdMout, *CmdSave, *CmdCancel, *CmdClose, *CmdMin;

    // ---- state (the program's values for the run) -------------------------
    cat::Z39Server server;   // gZ39Host … gZ39Name; an empty host: no server chosen
    qint16 zRnt = 5;         // gZRnt
    int queryType = 0;       // gZ39QueryType: the match mode clicked; the query ignores it
    QString progress;        // gZ39Progress: "i/n" while a fetch runs
    bool browsing = false;   // the browse flag: the field grid opens no editor
    bool fetching() const { return m_fetching; }
    db::Recordset& hits() { return m_hits; }
    marc::MarcFieldTable& table() { return m_table; }
    marc::Leader& leader() { return m_leader; }

    // ---- routines and handlers (also driven by the tests) ---------------
    // The servers as read when the window opens into the list, the first one chosen.
    void LoadServerList(const marcbatch::ServerList& list);
    void Lst_Click();
    void CmdCc_Click();
    int OnlineSearch();
    void CmdStop_Click();
    void BandGrd(db::Recordset& rs, int flag);
    void BibGrd_Click();
    void ShowHitRecord();
    void ShowBibHead();
    void SetBrowseMode();
    void SetEditMode();
    void InitNewRecord();
    void CmdAdd_Click();
    void CmdMdf_Click();
    void CmdSave_Click();
    void CmdCancel_Click();
    void CmdDel_Click();
    void CmdMout_Click();
    void CmdMin_Click();
    void CmdTest_Click();
    void Txtsl_LostFocus();
    void Opt_Click(int index);

    // The field grid.
    void ShowMarcGrid();
    void MrcGrd_Click(int gridRow, int column);
    void Vtxt_LostFocus();
    void Vlst_LostFocus();
    int marcGridRow() const;
    void setMarcCell(int gridRow, int column);
    void ListAddable(bool insertMode, bool fieldColumn);
    void mrclst_Click(int index);
    void delfld_Click();
    void delsub_Click();
    void insflag_Click();
    void EditHead_Click();
    void MarcJY_Click();
    void ViewMarc_Click();
    void fzfl_Click();
    void scpy_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class Prompts;

    void buildSearchFrame();
    void buildParameterFrame();
    void buildCommandFrame();
    void buildMarcGrid();
    void Form_Load();
    bool hasHits() const { return m_hits.isOpen() && m_hits.recordCount() > 0; }
    void showHit(int gridRow);
    void setFetching(bool on);
    void useServer(int position);

    void commitMarcEditors();
    void isbnLeft(QString& text);

    QuillsetSession& m_session;
    db::Database& m_db;
    marc::MarcFieldTable m_table;
    marc::Leader m_leader;
    marc::DbFieldDefinitions m_defs;
    std::unique_ptr<marc::MarcPrompts> m_prompts;
    QList<cat::Z39Server> m_servers;  // gServerRs
    int m_lstTag = 0;                 // Lst.Tag
    bool m_lstBusy = false;           // the list is being filled or clicked
    db::Recordset m_hits;
    catforms::DuplicateSearchPanel* m_search = nullptr;
    bool m_fetching = false;
    bool m_appending = false;  // rows only added since the grid was bound
    std::atomic<bool> m_stop = false;
    bool m_closeAfterFetch = false;  // closing asked for during a fetch
    catforms::MarcFieldGrid* m_grid = nullptr;
};

}  // namespace folium::quillset
