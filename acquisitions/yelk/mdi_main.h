#pragma once
// The acquisitions program's main window "图书采购": menus and toolbar that open
// the ordering, acceptance and print forms and the change of password, the
// status bar (operator, login date and time), the "进入" row at loading;
// leaving asks, writes "退出" and ends the program.

#include "common/widgets/program_frame.h"

class QLabel;

namespace folium::db {
class Database;
}
namespace folium::launch {
struct SmallProgramSession;
}

namespace folium::yelk {

inline constexpr char kLeaveQuestion[] = "您将退出[图书采购]子系统，请确认！";

class MDI_main : public ui::ProgramFrame {
    Q_OBJECT
public:
    MDI_main(const launch::SmallProgramSession& session, db::Database& db, QWidget* parent = nullptr);
    ~MDI_main() override;

    // Status bar and the "进入" row (a failure is shown).
    void MDIForm_Load();

    // A menu entry by its name, a toolbar button by its key, as their clicks run them.
    void runEntry(const QString& name);
    void Tlbr_ButtonClick(const QString& key);

    QLabel* stb[3] = {};  // 操作员, 登录日期, 登录时间

private:
    void openByKey(const QString& key);

    const launch::SmallProgramSession& m_session;
    db::Database& m_db;
};

}  // namespace folium::yelk
