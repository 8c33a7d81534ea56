#pragma once
// The periodicals program's main window "期刊管理": menus and toolbar that open
// its forms modally, the status bar, the "进入" row when it loads; leaving asks
// "您将退出[报刊管理]子系统，请确认！", writes "退出" and ends the program.

#include "common/launch/small_program_start.h"
#include "common/widgets/program_frame.h"

class QLabel;

namespace folium::db {
class Database;
}

namespace folium::wopa {

inline constexpr char kLeaveQuestion[] = "您将退出[报刊管理]子系统，请确认！";

class frm_MDI : public ui::ProgramFrame {
    Q_OBJECT
public:
    frm_MDI(launch::SmallProgramSession& session, db::Database& db, QWidget* parent = nullptr);
    ~frm_MDI() override;

    // The status bar and the "进入" row.
    void MDIForm_Load();

    // A menu entry by its name, a toolbar button by its key, as their clicks run them.
    void runEntry(const QString& name);
    void Tlbr_ButtonClick(const QString& key);

    QLabel* stb[3] = {};  // 操作员, 登录日期, 登录时间

private:
    launch::SmallProgramSession& m_session;
    db::Database& m_db;
};

}  // namespace folium::wopa
