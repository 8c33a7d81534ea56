#pragma once
// The circulation program's main window "图书流通": menus and toolbar that open
// its windows, the status bar, and at loading the clean-up of duplicated loans
// and expired reservations and the "进入" row; leaving asks, writes "退出" and
// ends the program.

#include "vexa_session.h"

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace folium::db {
class Database;
}

namespace folium::vexa {

inline constexpr char kLeaveQuestion[] = "您将退出[图书流通]子系统，请确认！";

class MDI_main : public QMainWindow {
    Q_OBJECT
public:
    MDI_main(VexaSession& session, db::Database& db, QWidget* parent = nullptr);
    ~MDI_main() override;

    // Status bar, clean-up of loans and reservations, "进入" row; the first
    // failure is shown and the steps after it are skipped.
    void Form_Load();

    // A menu entry by its name, a toolbar button by its key, as their clicks run them.
    // forceModal: the toolbar opens the book search modally, the menu beside the window.
    void runEntry(const QString& name, bool forceModal = false);
    void Tlbr_ButtonClick(const QString& key);

    void setEndProcess(std::function<void()> end) { m_endProcess = std::move(end); }

    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    QAction* entry(const QString& name) const { return m_entries.value(name); }
    QToolButton* toolbarButton(const QString& key) const { return m_buttons.value(key); }

    QToolBar* Tlbr = nullptr;
    QLabel* stb[4] = {};  // 授权用户, 操作员, 登录日期, 登录时间

    void show_hlp();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    bool available(const QString& name) const;

    VexaSession& m_session;
    db::Database& m_db;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_entries;
    QHash<QString, QToolButton*> m_buttons;
    std::function<void()> m_endProcess;
    bool m_leaving = false;
};

}  // namespace folium::vexa
