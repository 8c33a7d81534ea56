#pragma once
// A grid whose value column is edited through two editors laid over its
// cells: `Vtxt` (free text) and `Vlst` (an editable list of values). The
// grid itself opens no editor; the form opens one on a click and commits it
// when it is left. Grid rows are counted as the operator sees them: row 1 is
// the grid's first row.
//
// The editors' events (keys, focus) go to `keys`, the object that decides
// what they do; a move of the grid's scroll bar while an editor is open
// calls `onScroll` (it commits the open editor).

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace folium::catforms {

struct CellEditorLook {
    QRect geometry;         // the grid's place on its window
    int columns = 3;
    int valueColumn = 2;    // the column the editors open on
    int indent = 0;         // pixels the editors stand right of the cell's left edge
    QString textStyle;      // style sheets of the two editors ("" = the window's)
    QString listStyle;
    bool listLineEditEvents = true;  // the list's typing box reports to `keys` too
};

class CellEditorGrid : public QObject {
public:
    CellEditorGrid(QWidget* host, const CellEditorLook& look, QObject* keys);

    QTableWidget* grid() const { return m_grid; }
    QLineEdit* textEditor() const { return m_text; }
    QComboBox* listEditor() const { return m_list; }
    int textRow() const { return m_textRow; }  // grid row of the open (or last) text editor
    int listRow() const { return m_listRow; }

    // Opens the editor over the value cell of `gridRow` with `text` (the text
    // editor with all of it selected); `firstWhenEmpty` shows the list's first
    // value instead of an empty text.
    void openText(int gridRow, const QString& text);
    void openList(int gridRow, const QStringList& values, const QString& text, bool firstWhenEmpty = false);
    // Puts the value chosen from the list's entry `index` into its typing box
    // (the part of the entry before its explanation).
    void chooseListEntry(int index);
    bool textOpen() const;
    bool listOpen() const;

    std::function<void()> onScroll;

protected:
    QRect editorPlace(int gridRow) const;

    QWidget* m_host;
    CellEditorLook m_look;
    QTableWidget* m_grid;
    QLineEdit* m_text;
    QComboBox* m_list;
    int m_textRow = 0;
    int m_listRow = 0;
};

}  // namespace folium::catforms
