#pragma once
// The server utility's form: creates the system's database, backs it up,
// restores it, schedules the daily backup and publishes the web catalogue.

#include "launcher/session/server_utility.h"
#include "launcher/session/web_catalogue.h"

#include <QDialog>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

namespace folium::launcher {

class kelvra : public QDialog {
    Q_OBJECT
public:
    explicit kelvra(QWidget* parent = nullptr);
    ~kelvra() override;

    QGroupBox* Frame1;      // 配置数据库
    QLineEdit* Text1;       // instance
    QLineEdit* Text2;       // login
    QLineEdit* Text3;       // password
    QCheckBox* Check1;      // 使用Windows系统验证 (kept hidden: no such sign-in here)
    QLineEdit* Text5;       // the staff login's password, made with the library (PostgreSQL)
    QLineEdit* Text6;       // the same again
    QGroupBox* Frame2;      // 数据备份及恢复
    QLineEdit* Text4;       // backup file
    QPushButton* Command3;  // 选择(&B)
    QLineEdit* msk;         // daily time, "##:##"
    QPushButton* Command5;  // 配置(&S)
    QLabel* Label3;         // note
    QGroupBox* Frame3;      // 操作状态
    QLabel* Label2;         // status line
    QScrollArea* statusScroll;  // holds it a few lines high; a longer status scrolls
    QPushButton* Command1;  // 配置数据库
    QPushButton* Command2;  // 备份数据库
    QPushButton* Command4;  // 恢复数据库
    QPushButton* Command6;  // 配置网上图书馆
    QMenu* ConfigWeb;
    QAction* pzwstsg;       // 配置网上图书馆
    QAction* xztp;          // 设置网上图书馆LOGO

    // The utility's one server login, replaced by each ConnectMaster.
    std::unique_ptr<ServerSession> gConn;

    bool ConnectMaster(const QString& instance, const QString& login, const QString& password);
    // At the start: a scheduled backup that failed since the last start is told
    // (status line and box), once.
    void tellScheduledBackupFailure();
    // Publishes the web catalogue; its failure is told by tellWebFailure.
    WebSetup SetIIS(QString* error);

public slots:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void pzwstsg_Click();
    void xztp_Click();

private:
    bool connectFromBoxes();
    // Stores the connection `cs` (and the terminals' login when one was made); the
    // reason when it could not be stored, else the empty text.
    QString writeConStr(const db::ConnectionString& cs, const std::optional<db::SearchLogin>& terminals = std::nullopt);
    // An operation's start: the status line cleared, so that its questions are
    // not asked under the last operation's outcome.
    void beginOperation();
    // The status line, then the box, of an attach that was refused or failed: the
    // error, then what a killed run left and was taken away meanwhile (`removed`).
    void attachFailed(const QString& error, const QString& removed = {});
    // 配置数据库 on a library a login that may do more than a staff login owns.
    void handToStaff(const QString& owner);
    void tellWebFailure(WebSetup result, const QString& error);
};

}  // namespace folium::launcher
