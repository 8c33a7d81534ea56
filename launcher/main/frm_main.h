#pragma once
// The launcher's main window: who is logged in, the working programs, and the
// commands to change the user, set the backup reminder, read the help and leave.

#include <QMainWindow>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolBar;
class QStatusBar;

namespace folium::launcher {

class MainFunction;

class Frm_main : public QMainWindow {
    Q_OBJECT
public:
    explicit Frm_main(MainFunction& module, QWidget* parent = nullptr);

    QToolBar* Tlbr;
    QListWidget* Lsv;
    QStatusBar* stb;
    QLabel* panels[3];

    // Menu entries.
    QAction* ggyh;
    QAction* bfsz;
    QAction* tcxt;
    QAction* guanyu;

    void ShowStatus();
    void FillProgramList();

public slots:
    // The starter, on the selected item.
    void Lsv_Start();
    void ggyh_Click();   // 更改用户
    void bfsz_Click();   // 设置备份提示
    void guanyu_Click(); // 关于本系统 / 系统帮助
    void tcxt_Click();   // 退出系统

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool closingAllowed();

    MainFunction& m_module;
};

}  // namespace folium::launcher
