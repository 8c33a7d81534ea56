/*
 * The main window base: each menu, entry and toolbar button is kept by name in a hash so programs
 * can find it later, and menus and toolbar can be built from tables whose rows all call one run
 * callback with the row's name. It also owns the close sequence, where the m_leaving flag, set
 * once leaving is confirmed, lets later closes pass without asking again.
 */
#include "common/widgets/program_window.h"

#include "common/artwork/tile.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/help_file.h"
#include "common/widgets/screen_place.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace folium::ui {

ProgramWindow::ProgramWindow(const QString& title, const QIcon& icon, std::function<void()> endProcess,
                             QWidget* parent)
    : QMainWindow(parent), m_endProcess(std::move(endProcess)) {
    setObjectName(QStringLiteral("MDI_main"));
    setWindowTitle(title);
    setWindowIcon(icon);
    keepWindowsBelowBars(*this);
}

ProgramWindow::~ProgramWindow() = default;

void ProgramWindow::show_hlp() { showHelpFile(this); }

QMenu* ProgramWindow::addProgramMenu(const QString& name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    // A second menu with the same name replaces the first in the lookup, though both stay on the
    // menu bar.
    m_menus.insert(name, menu);
    return menu;
}

QAction* ProgramWindow::addEntry(QMenu& menu, const QString& name, const QString& caption, const QString& shortcut,
                                 std::function<void()> run) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
    // The callback is moved into the connection, which is tied to this window and ends with it.
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_entries.insert(name, action);
    return action;
}

QList<QAction*> ProgramWindow::addMenuTable(const QList<MenuTable>& menus,
                                            const std::function<void(const QString&)>& run) {
    QList<QAction*> entries;
    for (const MenuTable& table : menus) {
        QMenu* menu = addProgramMenu(QString::fromLatin1(table.name), QString::fromUtf8(table.caption));
        bool first = true;
        for (const MenuTable::Entry& e : table.entries) {
            // A separator goes before every entry but the first, so a menu of three entries gets
            // two separators.
            if (!first) menu->addSeparator();
            first = false;
            const QString name = QString::fromLatin1(e.name);
            // The name is captured by value, so each entry calls run with its own name.
            entries << addEntry(*menu, name, QString::fromUtf8(e.caption), QString::fromLatin1(e.shortcut),
                                [run, name] { run(name); });
        }
    }
    return entries;
}

void ProgramWindow::addProgramToolbar() {
    // addToolbarKey uses Tlbr, so this must run before any key is added; addToolbarTable calls it
    // first.
    Tlbr = addToolBar(QStringLiteral("Tlbr"));
    Tlbr->setObjectName(QStringLiteral("Tlbr"));
    Tlbr->setMovable(false);
    Tlbr->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Tlbr->setIconSize(QSize(32, 32));
}

QAction* ProgramWindow::addToolbarKey(const QString& key, const QString& caption, const QIcon& icon,
                                      std::function<void()> run) {
    // A separator precedes every key, the first one included.
    Tlbr->addSeparator();
    QAction* action = Tlbr->addAction(caption);
    action->setIcon(icon);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    // Only a key whose widget is a tool button gets the object name and enters the lookup;
    // toolbarButton returns null for any other key.
    if (auto* button = qobject_cast<QToolButton*>(Tlbr->widgetForAction(action))) {
        button->setObjectName(key);
        m_buttons.insert(key, button);
    }
    return action;
}

QList<QAction*> ProgramWindow::addToolbarTable(const QList<ToolbarKeyTable>& keys, const QColor& colour,
                                               const std::function<void(const QString&)>& run) {
    addProgramToolbar();
    QList<QAction*> actions;
    for (const ToolbarKeyTable& k : keys) {
        const QString key = QString::fromLatin1(k.key);
        QAction* action = addToolbarKey(key, QString::fromUtf8(k.caption), tileIcon(colour, QString::fromUtf8(k.glyph), {32}),
                                        [run, key] { run(key); });
        if (k.tip) action->setToolTip(QString::fromUtf8(k.tip));
        actions << action;
    }
    return actions;
}

QString ProgramWindow::keyEntry(const QList<ToolbarKeyTable>& keys, const QString& key) {
    for (const ToolbarKeyTable& k : keys)
        if (key == QLatin1String(k.key)) return QString::fromLatin1(k.entry);
    return {};
}

QStatusBar* ProgramWindow::addProgramStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("stb"));
    setStatusBar(bar);
    return bar;
}

QLabel* ProgramWindow::addStatusPanel(QStatusBar& bar, const QString& name, int minimumWidth) {
    auto* panel = new QLabel(&bar);
    panel->setObjectName(name);
    panel->setMinimumWidth(minimumWidth);
    panel->setFrameShape(QFrame::StyledPanel);
    bar.addWidget(panel);
    return panel;
}

void ProgramWindow::closeProgram(QCloseEvent& event, const QString& question, const std::function<void()>& leave) {
    // Once leaving is set, any later close, such as one while the end runs, is accepted without
    // asking.
    if (m_leaving) {
        event.accept();
        return;
    }
    if (dialogs().messageBox(question, {}, Icon::Information, Buttons::YesNo) != Button::Yes) {
        event.ignore();
        return;
    }
    // leave runs before the flag is set and before the end, so the exit row is written while the
    // window still stands; the flag then keeps a close during m_endProcess from asking again.
    leave();
    m_leaving = true;
    event.accept();
    m_endProcess();
}

}  // namespace folium::ui
