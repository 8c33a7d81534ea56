#pragma once
// The report centre's main form "报表中心": the report parameters (dates,
// numbers, reader unit) above the list of the registered reports; a
// double-click runs the selected report and shows it for printing. Loading
// writes the "进入" row; leaving asks, writes "退出" and ends the program.

#include "gaxu_session.h"

#include "common/widgets/program_frame.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace folium::db {
class Database;
}
namespace folium::report {
class Report;
}

namespace folium::gaxu {

class ReportListView;

inline constexpr char kLeaveQuestion[] = "您将退出[报表中心]子系统，请确认！";

class frm_main : public ui::ProgramFrame {
public:
    frm_main(GaxuSession& session, db::Database& db, QWidget* parent = nullptr);
    ~frm_main() override;

    // Status bar, reader units, report list, the "进入" row, the saved layout.
    void Form_Load();
    // The reader units into `combo`, "所有读者" first and chosen.
    void fill_dzdw(QComboBox& combo);
    // The registered reports into the list (not cleared first); the dates
    // back to today minus 30 days and today.
    void load_bb();
    // Runs the selected report.
    void lv_DblClick();

    // A menu entry by its name, a toolbar button by its key, as their clicks run them.
    void runEntry(const QString& name);
    void Tlbr_ButtonClick(const QString& key);

    QDateEdit* dtpk1 = nullptr;
    QDateEdit* dtpk2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QComboBox* Combo1 = nullptr;
    ReportListView* lv = nullptr;
    QLabel* stb[3] = {};  // 操作员, 登录日期, 登录时间

    // The report of the last run that showed one (kept until the next run).
    const report::Report* lastReport() const { return m_drp.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool numberKey(QLineEdit& box, QKeyEvent& key);

    GaxuSession& m_session;
    db::Database& m_db;
    QWidget* m_client = nullptr;
    bool m_layoutSaved = false;
    std::unique_ptr<report::Report> m_drp;
};

}  // namespace folium::gaxu
