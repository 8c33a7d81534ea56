#pragma once
// The circulation program's main window "图书流通": menus and toolbar that open
// its windows, the status bar, and at loading the clean-up of duplicated loans
// and expired reservations and the "进入" row; leaving asks, writes "退出" and
// ends the program.

#include "vexa_session.h"

#include "common/widgets/program_frame.h"

class QLabel;

namespace folium::db {
class Database;
}

namespace folium::vexa {

inline constexpr char kLeaveQuestion[] = "您将退出[图书流通]子系统，请确认！";

class MDI_main : public ui::ProgramFrame {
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

    QLabel* stb[4] = {};  // 授权用户, 操作员, 登录日期, 登录时间

    // The entries whose windows this program has.
    static bool available(const QString& name);

private:

    VexaSession& m_session;
    db::Database& m_db;
};

}  // namespace folium::vexa
