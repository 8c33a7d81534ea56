#pragma once
// The MARC field grid every MARC editor carries ("Marc编目", the online
// search's hit editing, the MARC file editor): the field table in three
// columns (field, subfield, data; a field's caption merged over its rows),
// the two cell editors over the data column, the pop-up menus of the field
// and subfield columns, the list of fields or subfields that may be added,
// and the commands on the record (indicators, leader, check, view, auxiliary
// classification, pinyin).
//
// What the editors do differently is given as options and hooks; a hook left
// empty leaves its step out. The grid edits the table and leader it is
// given; the window it stands on keeps them.
//
// Grid rows are counted as the operator sees them: row 1 is table row 0.

#include "cataloguing/forms/cell_editor_grid.h"
#include "cataloguing/marc/addable_fields.h"
#include "cataloguing/marc/field_table.h"

#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QKeyEvent;
class QListWidget;
class QMenu;

namespace folium::db {
class Database;
}

namespace folium::catforms {

struct MarcGridOptions {
    CellEditorLook look;
    QStringList headers{QStringLiteral("字段"), QStringLiteral("子字段"), QStringLiteral("数据")};
    // How wide the two label columns are.
    enum class Widths {
        FitCaptions,  // as wide as their captions as far as the data column keeps its least width; wrapped beyond
        ToContents,   // as wide as their captions, within bounds
        Fixed,        // as given below, whatever they show
    } widths = Widths::FitCaptions;
    int fixedWidths[2] = {140, 110};
    int leastRowHeight = 0;  // 0: the style's
    bool wordWrap = false;
    QString gridTip;  // the grid's tooltip away from the data column; over a data cell, its text
    bool spanEqualCaptions = false;  // merge equal adjacent field captions (else: the table's fields)
    bool guardRows = true;           // 001 read only, the 690$a editor's tooltip
    bool sortValueLists = false;
    bool trimCommits = true;
    bool listCommitsOnLeaving = true;
    bool altUpMovesList = false;  // Alt+Up in the list editor moves up (else: the list's own)
    bool ctrlFPicksClass = true;  // Ctrl+F in a 690$a cell opens the classification picker
    bool separatorEveryGroup = true;  // separators between all groups of the menus
    bool shortcutsOnWindow = false;   // the menus' keys work anywhere in the window (else: in the grid)
    // The list of what may be added: its indent from the cell, its size, and
    // whether it opens below the row for an insertion too.
    int addListIndent = 0;
    QSize addListSize{240, 160};
    bool addListAlwaysBelow = false;
    bool indicatorsRedrawGrid = true;  // else only the field captions change
};

struct MarcGridHooks {
    std::function<bool()> locked;       // the data column opens no editor
    std::function<bool()> menusLocked;  // the pop-up menus do not open
    std::function<void()> changed;      // the record was edited
    // Before a changed text is stored: may change the text, or store it
    // itself (returns true then).
    std::function<bool(int tableRow, QString& text)> committing;
    // A typed character: the text to put in its place, nothing to refuse it.
    std::function<std::optional<QString>(const marc::MarcRow& row, const QString& typed)> typed;
    // Enter in the text editor: the text it leaves behind.
    std::function<QString(const marc::MarcRow& row, const QString& text)> entered;
    // Where the focus goes on moving down from the last row (nullptr: nowhere).
    std::function<QWidget*()> below;
    std::function<std::vector<marc::Candidate>(int tableRow, bool fieldColumn)> candidates;
    std::function<void(bool fieldColumn)> inserted;  // after a field or subfield was added
    std::function<void()> shown;                     // after the grid was drawn
    // The dialogs: the class number chosen (from the current one); the
    // indicators chosen for a field ("200 题名与责任说明", current); the
    // leader edited; the record text shown.
    std::function<std::optional<QString>(const QString& classNo)> classPicker;
    std::function<bool()> classPickerReady;  // when given: whether the picker can open now
    std::function<std::optional<QString>(const QString& field, const QString& indicators)> indicators;
    std::function<void(marc::Leader& leader)> editLeader;
    std::function<void()> checkRecord;
    // "查看Marc数据": reads the record text back into the table (an error
    // text, empty when it read it) before the grid is drawn again.
    std::function<QString(const QString& text)> reload;
    std::function<void(const QString& text)> viewRecord;

    // The classification picker, indicator, leader and record-view dialogs of
    // this folder, opened over `parent`.
    void useDialogs(QWidget* parent, db::Database& db);
};

class MarcFieldGrid : public CellEditorGrid {
public:
    MarcFieldGrid(QWidget* host, marc::MarcFieldTable& table, marc::Leader& leader, db::Database& db,
                  const MarcGridOptions& options, MarcGridHooks hooks);

    QListWidget* addList() const { return m_addList; }
    // Points a window's members named as the controls (MrcGrd, Vtxt, Vlst,
    // mrclst, the menus istfld and istsub and their actions) at them.
    template <class Window>
    void exposeControls(Window& w) const {
        w.MrcGrd = m_grid, w.Vtxt = m_text, w.Vlst = m_list, w.mrclst = m_addList;
        w.istfld = fieldMenu, w.istsub = subfieldMenu;
        w.ist = ist, w.zjf = zjf, w.delfld = delfld, w.insflag = insflag, w.EditHead = EditHead;
        w.MarcJY = MarcJY, w.ViewMarc = ViewMarc;
        w.instsub = instsub, w.zjzzd = zjzzd, w.delsub = delsub, w.fzfl = fzfl, w.scpy = scpy;
    }
    QMenu *fieldMenu, *subfieldMenu;  // istfld, istsub
    QAction *ist, *zjf, *delfld, *insflag, *EditHead, *MarcJY, *ViewMarc;
    QAction *instsub, *zjzzd, *delsub, *fzfl, *scpy;

    void show();  // draws the table, the first cell current
    int currentRow() const;  // grid row of the current cell (0: none)
    void setCurrent(int gridRow, int column);
    void click(int gridRow, int column);
    void commitEditors();
    void commitText();
    void commitList();
    // Stores `text` as the data of table row `tableRow`, in the table and its cell.
    void store(int tableRow, const QString& text);
    // Shows the data of the given table rows again.
    void redrawData(const QList<int>& tableRows);

    // Lists the fields (field column) or subfields that may be added at the
    // current row: before it (`insert`) or behind it; `choose` adds one.
    void listAddable(bool insert, bool fieldColumn);
    void choose(int index);
    void deleteField();
    void deleteSubfield();
    void editIndicators();
    void editLeader();
    void checkRecord();
    void viewRecord();
    void pickClass();
    void makePinyin();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void popUp(const QPoint& at);
    void fitColumns();
    void fitRows();
    void moveTo(int gridRow, bool fromList);
    bool textKey(QKeyEvent* key);
    bool listKey(QKeyEvent* key);
    int currentTableRow() const;
    bool canPickClass() const;

    marc::MarcFieldTable& m_table;
    marc::Leader& m_leader;
    db::Database& m_db;
    MarcGridOptions m_options;
    MarcGridHooks m_hooks;
    QListWidget* m_addList;
    std::vector<marc::Candidate> m_candidates;
    bool m_addInsert = false;
    bool m_addField = true;
    int m_addRow = 0;
    bool m_busy = false;  // a commit is running
};

}  // namespace folium::catforms
