#pragma once
// The duplicate-search frame the record editors carry at their top right: the
// search key list `CmbTj`, the search text `TxtTj`, the search button `CmdCc`
// and the hit grid `BibGrd` over the editor's hit recordset; the cataloguing
// editors add their four hit commands below the grid.
//
// The panel draws the hits and handles the search box's keys; what a search
// and a hit click do stays the editor's (`search`, `hitClicked`).
//
//   PanelLayout layout;                       // "书目查重", 查重(&F), the hit commands
//   auto* panel = new DuplicateSearchPanel(form, m_hits, layout);
//   panel->search = [this] { CmdCc_Click(); };
//   panel->hitClicked = [this] { BibGrd_Click(); };

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace folium::db {
class Database;
class Recordset;
}  // namespace folium::db

namespace folium::catforms {

// How an ISBN typed as search text is converted before the search.
enum class IsbnTerm {
    Ean13,        // a 13-character text through CVT_ISBN; an EAN it cannot convert stops the search
    Hyphenated,   // every text through CVTISBN
};

// Where the editors' frames differ. Measures are twips.
struct PanelLayout {
    const char* frameName = "FraCc";
    QString caption;                // empty: "书目查重"
    int frameHeight = 3375;
    int gridHeight = 2175;
    int gridRowHeight = 0;          // 0: the style's
    QStringList keys;               // empty: the MARC editor's search keys
    bool keyChosenAtStart = true;   // else no key until the editor is shown
    const char* searchCaption = "查重(&F)";
    bool formButtons = true;        // the cataloguing forms' buttons: Enter presses them, none is default
    bool hitCommands = true;        // 多卷套录, 套录, 复本, 新书 below the grid
    bool hitKeys = true;            // Ctrl+Up/Down move through the hits; an ISBN is typed in capitals
};

class DuplicateSearchPanel : public QObject {
public:
    DuplicateSearchPanel(QWidget* form, db::Recordset& hits, const PanelLayout& layout);

    QGroupBox* FraCc;
    QComboBox* CmbTj;
    QLineEdit* TxtTj;
    QPushButton* CmdCc;
    QTableWidget* BibGrd;
    QPushButton *CmdDj = nullptr, *CmdTl = nullptr, *CmdFb = nullptr, *CmdXs = nullptr;

    std::function<void()> search;      // 查重, and Enter in the search text
    std::function<void()> hitClicked;  // a click on the hit grid, and a move through the hits

    // Before a search: a typed NUL is refused (its message shown, the focus
    // back in the search text) and an ISBN converted as `isbn` says. False:
    // nothing is to be searched.
    bool termReady(db::Database& db, IsbnTerm isbn);

    bool hasHit() const;
    QVariantMap currentHit() const;  // the current hit's columns by lower-case name

    // The hit grid: no hit leaves one empty row; `fillHits` draws the rows
    // from `from` on (0: all, the columns anew); `bandHits` draws them all
    // with the first current, shows it when the frame is enabled and sets
    // the headings.
    void clearHits();
    void fillHits(int from);
    void bandHits();
    void showHeadings();

    // A hit click: the recordset moves to the grid's current row and the
    // tooltip shows title and author. False when there is no hit (the tooltip
    // emptied).
    bool takeClickedHit();
    // Ctrl+Up/Down: the hit above or below, shown as a click shows it.
    void moveHit(int delta);

    // A hit value as the grid shows it: dates in the short form, the price as an amount.
    static QString cellText(const QVariant& value, bool price);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Recordset& m_hits;
    bool m_hitKeys;
};

}  // namespace folium::catforms
