#pragma once
// The main window's menus and toolbar as tables: names, captions, shortcuts,
// and what each entry opens.

#include <QList>
#include <QString>

namespace folium::zubo {

enum class EntryKind {
    Separator,
    Form,          // opens the registered form `target` modally
    FormModeless,  // opens the registered form `target` beside the main window
    ParaList,      // the list editor for the para column `target`, titled `title`
    Command,       // a command of the main window itself, by entry name
};

struct MenuEntry {
    QString name;      // object name of the entry ("xsbm" …); empty for a separator
    QString caption;
    QString shortcut;  // "Ctrl+N" or empty
    EntryKind kind = EntryKind::Separator;
    QString target;    // form name or para column
    QString title;     // list editor title
};

struct MenuDef {
    QString name;     // object name of the menu ("bmcz" …)
    QString caption;  // "编目(&B)" …
    QList<MenuEntry> entries;
};

struct ToolbarKey {
    QString key;      // "zubo" …; also the object name of its button
    QString caption;
    QString toolTip;
    QString entry;    // the menu entry whose action it runs
    bool modal;       // opens the entry's form modally even where the menu opens it beside
};

const QList<MenuDef>& mainMenus();
const QList<ToolbarKey>& toolbarKeys();

// The entry of that name, or nullptr.
const MenuEntry* findEntry(const QString& name);

}  // namespace folium::zubo
