#pragma once
// The copies frame "书册信息" of the cataloguing editors: volume, quantity and
// location boxes, the holdings grid with its two cell editors (text and list),
// Ctrl+T fill-down and barcode numbering, the adding of new copies and the
// deletion of the current one. The MARC editor and the simple editor each
// carry one; where they differ, CopiesFrameOptions says how.
//
// Grid rows count from 1 (copy k shows in grid row k); the frame works on the
// editor's copies recordset, list of new barcodes and control number, which
// the editor keeps and hands over by reference.

#include "cataloguing/editor/copies.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/db/guard/recordset.h"
#include "common/dialogs/dialogs.h"
#include "common/money/money.h"
#include "common/notice/notice.h"

#include <QObject>

#include <exception>
#include <functional>

class QComboBox;
class QDialog;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::catforms {

// How a handler shows its failure: `prefix` and the description in an
// information box, or, when `plain`, in a box without icon.
struct FailureBox {
    const char* prefix = "";
    bool plain = false;
    void show(const std::exception& e) const;
};

struct CopiesFrameOptions {
    FailureBox cellClick{"TsGrd Click Error:"};     // opening a cell editor
    FailureBox textCommit{"", true};                // the text cell editor's commit
    FailureBox listCommit{"", true};                // the list cell editor's commit and Enter
    FailureBox locationEnter{"", false};            // Enter in the location box
    // A failed reading of the location or status list: shown as its notice
    // when null, else as this prefix and the notice's text.
    const char* listNoticePrefix = nullptr;
    // An emptied barcode or volume cell is stored (an emptied price never is).
    bool storeEmptyText = false;
    // Binding the grid opens the cell editor at its current cell.
    bool openCellAfterBand = true;
    ui::Icon deleteIcon = ui::Icon::Information;
    // The grid opens no cell editor (browse mode).
    std::function<bool()> locked;
    // The price of a new copy.
    std::function<Money()> newCopyPrice;
};

// What the frame works on; the editor owns it.
struct CopiesState {
    db::Recordset& copies;
    QString& kzh;  // control number the copies were read for
    editor::NewBarcodes& chkbk;
    bool& busy;  // a commit of one of the editor's cell editors is running
};

class CopiesFrame : public QObject {
public:
    CopiesFrame(QDialog& form, cat::CatalogueSession& session, db::Database& db, CopiesState state,
                CopiesFrameOptions options);

    QGroupBox* FraBook;
    QLineEdit* Txtjc;
    QLineEdit* Txtsl;
    QComboBox* CmbCz;
    QTableWidget* TsGrd;
    QLineEdit* TxtEd;
    QComboBox* CmbEd;

    // Points the editor's members of the same names at the frame's controls.
    template <class Editor>
    void exposeControls(Editor& e) const {
        e.FraBook = FraBook;
        e.Txtjc = Txtjc;
        e.Txtsl = Txtsl;
        e.CmbCz = CmbCz;
        e.TsGrd = TsGrd;
        e.TxtEd = TxtEd;
        e.CmbEd = CmbEd;
    }

    // The command buttons a cell editor enables or hands the focus to; built
    // after the frame.
    void setCommandButtons(QPushButton* add, QPushButton* del, QPushButton* save);

    // The form's load: no copies (control number "0"), the location list.
    void Load();
    void ShowCopies(const QString& kzh);
    void BandCopies();
    void ShowCopyHead();
    void AddBook(int count);
    void CmbCz_KeyPress();  // Enter in the location box
    void CmdAdd_Click();
    // The questions before the current copy is deleted; false when one was
    // answered No, or when a reader has reserved the copy (told, nothing asked).
    // Throws what the recordset throws.
    bool DeleteCurrentCopy();
    // Shows the copies as the save left them and puts the cursor on the copy it
    // refused (grid row 0: none, the copy left the grid).
    void ShowRefusedCopy(int gridRow, int column);

    void TsGrd_Click(int gridRow, int column);
    void TxtEd_LostFocus();
    void CmbEd_LostFocus();
    void CmbEd_KeyPress();  // Enter in the list cell editor
    void TxtEd_FillDown();  // Ctrl+T
    void TxtEd_Enter();
    void commitCopyEditors();
    // Hides both cell editors without committing them (the text one emptied).
    void hideCopyEditors();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fillGrid();
    bool txtEdKey(QKeyEvent* key);
    void moveCopyEditor(int gridRow, int column);
    QString copyCell(int gridRow, int column) const;
    void setCopyCell(int gridRow, int column, const QString& text);
    bool visible(const QWidget* w) const;

    QDialog& m_form;
    cat::CatalogueSession& m_session;
    db::Database& m_db;
    CopiesState m_state;
    CopiesFrameOptions m_options;
    QPushButton* m_add = nullptr;
    QPushButton* m_del = nullptr;
    QPushButton* m_save = nullptr;
    int m_edRow = 0, m_edColumn = 0;    // text editor's cell
    int m_cmbRow = 0, m_cmbColumn = 0;  // list editor's cell
};

}  // namespace folium::catforms
