#pragma once
// The cataloguing program's main window: the menus and toolbar from which its
// windows open, and a status bar with the operator and the login time.
// Loading it removes malformed publisher prefixes and writes the "进入" row of
// the operation log; leaving asks for confirmation, writes the "退出" row and
// ends the program.

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class QToolButton;
class QStatusBar;

namespace folium::db {
class Database;
}
namespace folium::cat {
struct CatalogueSession;
}

namespace folium::zubo {

struct MenuEntry;

class MDI_main : public QMainWindow {
    Q_OBJECT
public:
    MDI_main(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);
    ~MDI_main() override;

    // The loading steps: status bar, clean-up of the publisher table, the "进入"
    // row. A failing step shows its description; the steps after it are skipped.
    void Form_Load();

    // Runs a menu entry (by its name) or a toolbar key as their clicks do.
    void runEntry(const QString& name, bool forceModal = false);
    void Tlbr_ButtonClick(const QString& key);

    // What ends the program after the "退出" row (default: leave the event loop).
    void setEndProcess(std::function<void()> end) { m_endProcess = std::move(end); }

    QMenu* menu(const QString& name) const;
    QAction* entry(const QString& name) const;
    QToolButton* toolbarButton(const QString& key) const;

    QMdiArea* workspace() const { return m_workspace; }
    QToolBar* Tlbr;
    QStatusBar* stb;
    QLabel* stbOperator;  // "操作员：" …
    QLabel* stbDate;      // "登录日期：" …
    QLabel* stbTime;      // "登录时间：" …

    // Commands of the window itself.
    void show_hlp();
    void printerSetup();
    void inputMethodSettings();
    void labelSettings();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void openForm(const MenuEntry& entry, bool modal);
    void openParaList(const MenuEntry& entry);
    void runCommand(const QString& name);

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    QMdiArea* m_workspace;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_entries;
    QHash<QString, QToolButton*> m_buttons;
    std::function<void()> m_endProcess;
    bool m_leaving = false;
};

// The question asked before the program ends.
inline constexpr char kLeaveQuestion[] = "您将退出[图书编目]子系统，请确认！";

}  // namespace folium::zubo
