#pragma once
// The MARC tools' main window "Marc工具": menus and toolbar that open the
// tools' windows, the status bar (library, operator, login date and time)
// and the "进入" row at loading; leaving asks, writes "退出" and ends.

#include "quillset_session.h"

#include "common/widgets/program_frame.h"

class QLabel;

namespace folium::db {
class Database;
}

namespace folium::quillset {

inline constexpr char kLeaveQuestion[] = "您将退出[Marc工具]子系统，请确认！";

class MDI_main : public ui::ProgramFrame {
    Q_OBJECT
public:
    MDI_main(QuillsetSession& session, db::Database& db, QWidget* parent = nullptr);
    ~MDI_main() override;

    // Status bar and the "进入" row; a failure is shown and skips the row.
    void Form_Load();

    // A menu entry by its name, a toolbar button by its key, as their clicks run them.
    void runEntry(const QString& name);
    void Tlbr_ButtonClick(const QString& key);

    // The entries whose windows this program has.
    static bool available(const QString& name);

    QLabel* stb[4] = {};  // library, 操作员, 登录日期, 登录时间

private:
    QuillsetSession& m_session;
    db::Database& m_db;
};

}  // namespace folium::quillset
