#pragma once
// System initialisation, "系统初始化": behind the maintenance access code the
// working data are emptied step by step (admin/maintenance/system_init.h); the
// button's caption is the window's state: "初始化(&S)" idle, "取消(&C)" while
// running (a click between two steps cancels), "初始化" finished or cancelled
// (inert until the window is opened again). The window does not close while the
// run goes on.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

inline constexpr char kInitStart[] = "初始化(&S)";
inline constexpr char kInitCancel[] = "取消(&C)";
inline constexpr char kInitDone[] = "初始化";

class frm_xtcsh : public QDialog {
    Q_OBJECT
public:
    frm_xtcsh(db::Database& db, const QString& operatorName, QWidget* parent = nullptr);

    void cmdStart_Click();  // acts by the button's caption
    bool running() const { return m_running; }

    QLabel* notices[6] = {};
    QRadioButton* Option1 = nullptr;  // 初始化书目库
    QRadioButton* Option2 = nullptr;  // 清空书目库
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdClose = nullptr;

    // Closes the window, unless a run is going on.
    void reject() override;

signals:
    // A step's statement has run; the window yields to the window system next.
    void stepDone(int step);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void start();
    void cancel();
    void writeLog(const QString& remark);

    db::Database& m_db;
    QString m_operatorName;
    bool m_running = false;
    bool m_cancelled = false;
};

}  // namespace folium::qiro
