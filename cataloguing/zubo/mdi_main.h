#pragma once
// The cataloguing program's main window: the menus and toolbar from which its
// windows open, and a status bar with the operator and the login time.
// Loading it removes malformed publisher prefixes and writes the "进入" row of
// the operation log; leaving asks for confirmation, writes the "退出" row and
// ends the program.

#include "common/widgets/program_frame.h"

class QLabel;
class QMdiArea;
class QStatusBar;

namespace folium::db {
class Database;
}
namespace folium::cat {
struct CatalogueSession;
}

namespace folium::zubo {

struct MenuEntry;

class MDI_main : public ui::ProgramFrame {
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

    QMdiArea* workspace() const { return m_workspace; }
    QStatusBar* stb;
    QLabel* stbOperator;  // "操作员：" …
    QLabel* stbDate;      // "登录日期：" …
    QLabel* stbTime;      // "登录时间：" …

    // Commands of the window itself.
    void printerSetup();
    void inputMethodSettings();
    void labelSettings();

private:
    void buildMenus();
    void buildToolbar();
    void openForm(const MenuEntry& entry, bool modal);
    void openParaList(const MenuEntry& entry);
    void runCommand(const QString& name);

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    QMdiArea* m_workspace;
};

// The question asked before the program ends.
inline constexpr char kLeaveQuestion[] = "您将退出[图书编目]子系统，请确认！";

}  // namespace folium::zubo
