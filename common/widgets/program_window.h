#pragma once
// The main window every working program builds on: "MDI_main" with the
// program's title and icon, its menus, entries and toolbar buttons found by
// name, the toolbar "Tlbr", the status bar "stb" with its panels, and the
// leaving (the question, the program's exit row, the end). The windows that
// open while it is shown stand below its menu bar and toolbar
// (ui::keepWindowsBelowBars). Each program adds
// its own menus, keys, captions and forms, entry by entry or as tables:
//
//   class MDI_main : public ui::ProgramWindow {
//       MDI_main(...) : ProgramWindow(QStringLiteral("图书流通"), icon, [] { QCoreApplication::exit(0); }, parent) {
//           addMenuTable(kMenus, [this](const QString& name) { runEntry(name); });
//           addToolbarTable(kKeys, colour, [this](const QString& key) { Tlbr_ButtonClick(key); });
//       }
//       void closeEvent(QCloseEvent* e) override { closeProgram(*e, question, [this] { write the exit row }); }
//   };

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>

class QAction;
class QCloseEvent;
class QColor;
class QIcon;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace folium::ui {

// A menu written as a table; a separator stands between each two entries.
struct MenuTable {
    struct Entry {
        const char* name;      // the action's object name
        const char* caption;
        const char* shortcut;  // "Ctrl+N"; "" for none
    };
    const char* name;  // the menu's object name
    const char* caption;
    QList<Entry> entries;
};

// A toolbar key written as a table row: its picture is a tile with `glyph`.
struct ToolbarKeyTable {
    const char* key;      // also the object name of its button
    const char* caption;
    const char* tip;      // nullptr: the caption
    const char* entry;    // the menu entry it runs
    const char* glyph;
};

class ProgramWindow : public QMainWindow {
public:
    ~ProgramWindow() override;

    // What ends the program after leaving.
    void setEndProcess(std::function<void()> end) { m_endProcess = std::move(end); }

    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    QAction* entry(const QString& name) const { return m_entries.value(name); }
    QToolButton* toolbarButton(const QString& key) const { return m_buttons.value(key); }

    // The help window, as the help entries, the toolbar's help key and F1 open it.
    void show_hlp();

    QToolBar* Tlbr = nullptr;

protected:
    // Named "MDI_main", with the program's title and icon; `endProcess` is the
    // end after leaving until setEndProcess() replaces it.
    ProgramWindow(const QString& title, const QIcon& icon, std::function<void()> endProcess, QWidget* parent);

    // A menu of the menu bar, named `name`.
    QMenu* addProgramMenu(const QString& name, const QString& caption);
    // An entry of `menu`, named `name`, with its shortcut ("Ctrl+N"; none when
    // empty); a click runs `run`.
    QAction* addEntry(QMenu& menu, const QString& name, const QString& caption, const QString& shortcut,
                      std::function<void()> run);

    // The menus of the table; a click on an entry runs `run` with its name.
    // Returns the entries' actions in the table's order.
    QList<QAction*> addMenuTable(const QList<MenuTable>& menus, const std::function<void(const QString&)>& run);

    // The toolbar "Tlbr": fixed, captions under 32-pixel pictures.
    void addProgramToolbar();
    // A key of the toolbar after a separator; its button is named `key`, a click runs `run`.
    QAction* addToolbarKey(const QString& key, const QString& caption, const QIcon& icon, std::function<void()> run);
    // The toolbar with the keys of the table, their tiles in `colour`; a click
    // runs `run` with the key. Returns the keys' actions in the table's order.
    QList<QAction*> addToolbarTable(const QList<ToolbarKeyTable>& keys, const QColor& colour,
                                    const std::function<void(const QString&)>& run);
    // The menu entry the key runs; empty for a key the table lacks.
    static QString keyEntry(const QList<ToolbarKeyTable>& keys, const QString& key);

    // The status bar "stb", and a framed panel of it.
    QStatusBar* addProgramStatusBar();
    static QLabel* addStatusPanel(QStatusBar& bar, const QString& name, int minimumWidth);

    // The close: once leaving, every close passes; otherwise `question` is asked
    // (Yes/No, information icon). No keeps the window (the event is ignored); Yes
    // runs `leave` (the exit row, what the program clears away), accepts the
    // event and ends the program.
    void closeProgram(QCloseEvent& event, const QString& question, const std::function<void()>& leave);

private:
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_entries;
    QHash<QString, QToolButton*> m_buttons;
    std::function<void()> m_endProcess;
    bool m_leaving = false;
};

}  // namespace folium::ui
