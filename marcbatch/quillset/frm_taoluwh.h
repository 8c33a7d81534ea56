#pragma once
// "书目数据维护": the copy-cataloguing pool kept as a whole, either tidied
// ("套录数据维护": rows without control number or title removed, every
// sequence number reset) or emptied ("删除套录数据"). A run asks for the
// maintenance access code first and leaves a row in the operation log.
// "取消(&C)" during a run stops it after the statement in progress.

#include "quillset_session.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::quillset {

inline constexpr char kPoolRun[] = "执行(&S)";
inline constexpr char kPoolCancel[] = "取消(&C)";
inline constexpr char kPoolWrongCode[] = "书目数据维护密码错误，无法执行数据维护操作！";
inline constexpr char kPoolDone[] = "书目数据维护成功！";

class frm_taoluwh : public QDialog {
    Q_OBJECT
public:
    frm_taoluwh(QuillsetSession& session, db::Database& db, QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QLabel* Label1[4] = {};
    QGroupBox* Frame2;
    QRadioButton* Option1;  // 套录数据维护
    QRadioButton* Option2;  // 删除套录数据
    QPushButton* Command1;  // 执行(&S) / 取消(&C)
    QPushButton* Command2;  // 关闭(&X)

    void Command1_Click();
    // The warning of "删除套录数据"; the main window's "清空临时库" runs it too.
    void Option2_Click();

    // Runs after each statement while the window system is served (tests
    // press "取消(&C)" there).
    std::function<void(int statement)> afterStatement;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void run();
    void cancel();
    void failed(const QString& why);

    QuillsetSession& m_session;
    db::Database& m_db;
    bool m_running = false;
    bool m_cancelled = false;
};

}  // namespace folium::quillset
