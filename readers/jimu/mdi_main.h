#pragma once
// The reader program's main window "读者管理": menus and toolbar that open
// every form of the program (all modal), the status bar with the library, the
// operator and the login time. Loading it loads the operator's input template
// and writes the "进入" row; leaving asks "您将退出[读者管理]子系统，请确认！",
// writes the "退出" row, removes the photo transfer file and ends the program.

#include "common/widgets/program_frame.h"

class QLabel;
class QMdiArea;

namespace folium::db {
class Database;
}

namespace folium::jimu {

struct JimuSession;

inline constexpr char kLeaveQuestion[] = "您将退出[读者管理]子系统，请确认！";

class MDI_main : public ui::ProgramFrame {
    Q_OBJECT
public:
    MDI_main(JimuSession& session, db::Database& db, QWidget* parent = nullptr);
    ~MDI_main() override;

    void Form_Load();

    // Runs a menu entry (by its object name) or a toolbar key as their clicks do.
    void runEntry(const QString& name);
    void Tlbr_ButtonClick(const QString& key);

    QLabel* stbLibrary;
    QLabel* stbOperator;
    QLabel* stbDate;
    QLabel* stbTime;

protected:
    void changeEvent(QEvent* event) override;

private:
    JimuSession& m_session;
    db::Database& m_db;
    QMdiArea* m_workspace;
};

}  // namespace folium::jimu
