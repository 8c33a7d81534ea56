#include "frm_dbwh.h"

#include "admin/maintenance/backup_name.h"
#include "common/backup/backup.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/forms/drop_working_copy.h"
#include "common/forms/work_window.h"
#include "common/platform/clock.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/notices.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folium::qiro {

frm_dbwh::frm_dbwh(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_dbwh"));
    setWindowTitle(QStringLiteral("备份数据库"));
    setModal(true);

    auto* notice = new QGroupBox(QStringLiteral("注意：备份及还原数据库请在服务器上操作！"), this);
    auto* noticeLayout = new QVBoxLayout(notice);
    noticeLayout->addWidget(new QLabel(QStringLiteral("在进行数据库维护前请关闭所有其它客户端程序！"), notice));

    auto* operation = new QGroupBox(QStringLiteral("操作"), this);
    auto* operationLayout = new QHBoxLayout(operation);
    Option1 = new QRadioButton(QStringLiteral("备份数据库"), operation);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("还原数据库"), operation);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option1->setChecked(true);
    operationLayout->addWidget(Option1);
    operationLayout->addWidget(Option2);
    operationLayout->addStretch();

    auto* file = new QGroupBox(QStringLiteral("设置数据文件　请确认服务器上有相应的文件或目录"), this);
    auto* fileLayout = new QHBoxLayout(file);
    fileLayout->addWidget(new QLabel(QStringLiteral("文件名："), file));
    Text1 = new QLineEdit(file);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(320);
    fileLayout->addWidget(Text1, 1);
    Command1 = new QPushButton(QStringLiteral("浏览(&B)"), file);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    fileLayout->addWidget(Command1);

    Command2 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setDefault(true);
    Command3 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addWidget(operation);
    layout->addWidget(file);
    layout->addLayout(buttons);

    ui::selectAllOnEntry(Text1);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { reject(); });
}

void frm_dbwh::openAs(const QString& caption, bool restore) {
    setWindowTitle(caption);
    (restore ? Option2 : Option1)->setChecked(true);
}

void frm_dbwh::Command1_Click() {
    try {
        const QString filter = QStringLiteral("数据文件(.bak)|*.bak|所有文件(*.*)|*.*");
        std::optional<QString> chosen;
        if (Option1->isChecked())
            chosen = ui::dialogs().saveFileName(
                {QStringLiteral("数据备份"), filter, admin::proposedBackupName(platform::clock().now()), {}});
        else
            chosen = ui::dialogs().openFileName({QStringLiteral("数据恢复"), filter, {}, {}});
        // A cancelled dialog leaves the path as it was.
        if (chosen) Text1->setText(*chosen);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_dbwh::Command2_Click() {
    if (Text1->text().trimmed().isEmpty()) {
        ui::dialogs().info(QStringLiteral("没有选择数据文件！"));
        Text1->setFocus();
        return;
    }
    const bool restoring = Option2->isChecked();
    if (restoring && !ui::dialogs().askYesNo(QStringLiteral("您确定要恢复备份数据吗？"))) return;
    // The path as typed: a name without a folder is the file's own business.
    const QString path = Text1->text();
    QString error;
    QString removed;  // what killed runs of the library left, taken away first by a restore
    backup::FailureCause cause = backup::FailureCause::Database;
    const db::ConnectionString cs = m_db.connectionString();
    // The restore needs the database to itself: this program's connection too. It
    // refuses while other programs are connected (the server's count, or the
    // embedded library's use) and leaves the database as it was.
    if (restoring) {
        m_db.disconnect();
        // Whatever the restore leaves under the library's name is what this program
        // works in afterwards (any other program's connection refuses it).
        m_db.takeRestoredLibrary();
    }
    // The work runs behind the window, on connections of its own.
    const ui::WorkEnd end = ui::runBehindWindow(
        this, restoring ? QStringLiteral("正在恢复数据库，请稍候…") : QStringLiteral("正在备份数据库，请稍候…"), [&] {
            return restoring ? backup::restoreDatabase(cs, path, &error, &cause, &removed)
                             : backup::backupDatabase(cs, path, &error, &cause);
        });
    if (end.done) {
        if (restoring) reopenConnection();
        // A stop that came once the work was whole is told as such.
        const QString said = !end.stopped ? QStringLiteral("数据库操作成功！")
                             : restoring  ? backup::restoreStoppedTooLate()
                                          : backup::backupStoppedTooLate(path);
        ui::dialogs().info(removed.isEmpty() ? said : removed + QLatin1Char('\n') + said);
        accept();
        return;
    }
    // What escaped the work is its reason.
    if (!end.thrown.isEmpty()) {
        error = end.thrown;
        cause = backup::FailureCause::Database;
    }
    // How the restore ended is told first: the program's connection is opened
    // again after, which on a line gone silent waits for its own check.
    const QString before = removed.isEmpty() ? QString() : removed + QLatin1Char('\n');
    if (end.stopped) {
        ui::dialogs().info(before + (restoring ? backup::restoreStopped() : backup::backupStopped()));
    } else {
        const QString text = before + backup::operationFailure(error, cause);
        // A working copy on the server the restore kept: the window offers to drop it.
        if (!restoring || cause != backup::FailureCause::WorkingCopy || !ui::offerToDropWorkingCopy(cs, text))
            ui::dialogs().error(text);
    }
    if (restoring) reopenConnection();
}

void frm_dbwh::reopenConnection() {
    if (m_db.isConnected()) return;
    // Whether the server answers is first asked behind the window, on a connection
    // of the work's own: a line gone silent holds that until the line's check, never
    // the window. The program's own connection is opened again (on this thread, to
    // which it belongs) only once the server has answered.
    const db::ConnectionString cs = m_db.connectionString();
    QString why;
    const ui::WorkEnd end = ui::runBehindWindow(this, QStringLiteral("正在重新连接数据库，请稍候…"),
                                                [&] { return db::Database::open(cs, &why) != nullptr; });
    if (end.done) {
        why.clear();
        if (m_db.reconnect(&why)) return;
    } else if (why.isEmpty()) {
        why = QStringLiteral("没有连接上就停止了。");
    }
    ui::dialogs().error(QStringLiteral("数据库连接错误：") + why);
}

void frm_dbwh::done(int result) {
    // Whatever happened, the program goes on working in its database.
    reopenConnection();
    QDialog::done(result);
}

}  // namespace folium::qiro
