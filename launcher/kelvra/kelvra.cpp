#include "kelvra.h"

#include "common/settings/connection_settings.h"
#include "launcher/session/program_start.h"
#include "launcher/session/server_utility.h"
#include "set_pic.h"
#include "launcher/session/web_catalogue.h"

#include "common/widgets/help_file.h"
#include "common/widgets/password_box.h"
#include "common/widgets/wait_cursor.h"
#include "common/backup/backup.h"
#include "common/backup/leftovers.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/open_existing.h"
#include "common/db/logins/staff_login.h"
#include "common/dialogs/dialogs.h"
#include "common/forms/drop_working_copy.h"
#include "common/forms/work_window.h"
#include "common/settings/store.h"
#include "common/widgets/entry_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace folium::launcher {

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    ui::pressOnEnter(button);
    return button;
}

}  // namespace

kelvra::kelvra(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("kelvra"));
    ui::setHelpSection(*this, QStringLiteral("kelvra"));
    setWindowTitle(QStringLiteral("服务器配置工具"));

    auto makeBox = [](QWidget* parent, const char* name) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    auto caption = [](QWidget* parent, const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, parent);
        label->setBuddy(buddy);
        return label;
    };

    // 配置数据库
    Frame1 = new QGroupBox(QStringLiteral("配置数据库"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Text1 = makeBox(Frame1, "Text1");
    Text2 = makeBox(Frame1, "Text2");
    Text3 = makeBox(Frame1, "Text3");
    ui::showAsStars(Text3);
    Check1 = new QCheckBox(QStringLiteral("使用Windows系统验证"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setEnabled(false);
    // The servers here have no such sign-in: the box is kept but never shown.
    Check1->setVisible(false);
    Text1->setToolTip(QStringLiteral("数据库服务器：(local) 为本机，其它服务器写作 主机[:端口]；"
                                     "嵌入式数据库写数据库文件的路径"));
    Text2->setToolTip(QStringLiteral("数据库服务器的账号（安装时为 postgres）；嵌入式数据库不用账号"));
    // The staff login's password, asked twice: the workstations log in with that
    // login, never with the server's administrator.
    Text5 = makeBox(Frame1, "Text5");
    Text6 = makeBox(Frame1, "Text6");
    ui::showAsStars(Text5);
    ui::showAsStars(Text6);
    const QString staffTip = QStringLiteral("配置数据库时为各工作站建立的馆员账号（数据库名_staff）的密码，至少%1个字符；"
                                            "嵌入式数据库不用")
                                 .arg(db::kStaffPasswordLength);
    Text5->setToolTip(staffTip);
    Text6->setToolTip(staffTip);
    auto* grid1 = new QGridLayout(Frame1);
    grid1->addWidget(caption(Frame1, QStringLiteral("SQL实例名："), Text1), 0, 0, Qt::AlignRight);
    grid1->addWidget(Text1, 0, 1);
    grid1->addWidget(caption(Frame1, QStringLiteral("SQL账  号："), Text2), 1, 0, Qt::AlignRight);
    grid1->addWidget(Text2, 1, 1);
    grid1->addWidget(caption(Frame1, QStringLiteral("SQL密  码："), Text3), 2, 0, Qt::AlignRight);
    grid1->addWidget(Text3, 2, 1);
    grid1->addWidget(caption(Frame1, QStringLiteral("馆员密码："), Text5), 3, 0, Qt::AlignRight);
    grid1->addWidget(Text5, 3, 1);
    grid1->addWidget(caption(Frame1, QStringLiteral("确认密码："), Text6), 4, 0, Qt::AlignRight);
    grid1->addWidget(Text6, 4, 1);
    grid1->addWidget(Check1, 5, 1);
    grid1->setColumnMinimumWidth(1, 300);

    // 数据备份及恢复
    Frame2 = new QGroupBox(QStringLiteral("数据备份及恢复（配置自动备份及手动备份）"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Text4 = makeBox(Frame2, "Text4");
    Command3 = makeButton(Frame2, "Command3", QStringLiteral("选择(&B)"), QStringLiteral("选择要备份或恢复的数据文件！"));
    msk = makeBox(Frame2, "msk");
    msk->setInputMask(QStringLiteral("99:99;_"));
    msk->setFixedWidth(msk->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 24);
    Command5 = makeButton(Frame2, "Command5", QStringLiteral("配置(&S)"), QStringLiteral("配置系统，使数据库每天自动备份！"));
    Label3 = new QLabel(Frame2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    auto* grid2 = new QGridLayout(Frame2);
    grid2->addWidget(caption(Frame2, QStringLiteral("备份文件："), Text4), 0, 0, Qt::AlignRight);
    grid2->addWidget(Text4, 0, 1, 1, 2);
    grid2->addWidget(Command3, 0, 3);
    grid2->addWidget(caption(Frame2, QStringLiteral("每天自动备份时间："), msk), 1, 0, Qt::AlignRight);
    grid2->addWidget(msk, 1, 1);
    grid2->addWidget(Command5, 1, 3);
    grid2->addWidget(Label3, 2, 0, 1, 4);
    grid2->setColumnStretch(2, 1);

    // 操作状态
    Frame3 = new QGroupBox(QStringLiteral("操作状态"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    // A long status (a library handed to its staff login, what a killed run left)
    // scrolls within a few lines: the window keeps its size, its buttons on a small
    // screen.
    statusScroll = new QScrollArea(Frame3);
    statusScroll->setObjectName(QStringLiteral("statusScroll"));
    statusScroll->setFrameShape(QFrame::NoFrame);
    statusScroll->setWidgetResizable(true);
    statusScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    statusScroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Label2 = new QLabel;
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusScroll->setWidget(Label2);
    statusScroll->viewport()->setAutoFillBackground(false);
    Label2->setAutoFillBackground(false);
    // Three lines of the status's own text, in its bold font (Chinese lines stand
    // taller than the font's Latin ones).
    QFont bold = Label2->font();
    bold.setBold(true);
    const QString threeLines = QStringLiteral("数据库配置成功！\n数据库配置成功！\n数据库配置成功！");
    statusScroll->setFixedHeight(QFontMetrics(bold).boundingRect(QRect(0, 0, 1000, 1000), 0, threeLines).height() + 4);
    auto* box3 = new QVBoxLayout(Frame3);
    box3->addWidget(statusScroll);

    Command1 = makeButton(this, "Command1", QStringLiteral("配置数据库"), QStringLiteral("配置系统数据库，初次安装系统时使用！"));
    Command2 = makeButton(this, "Command2", QStringLiteral("备份数据库"), QStringLiteral("将系统整个数据库备份到文件中"));
    Command4 = makeButton(this, "Command4", QStringLiteral("恢复数据库"), QStringLiteral("从备份文件中恢复系统数据库"));
    Command6 = makeButton(this, "Command6", QStringLiteral("配置网上图书馆"), QStringLiteral("配置网上图书馆系统，使用前请先安装好IIS"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, Command2, Command4, Command6}) buttons->addWidget(b);

    ConfigWeb = new QMenu(this);
    ConfigWeb->setObjectName(QStringLiteral("ConfigWeb"));
    pzwstsg = ConfigWeb->addAction(QStringLiteral("配置网上图书馆"));
    pzwstsg->setObjectName(QStringLiteral("pzwstsg"));
    ConfigWeb->addSeparator();
    xztp = ConfigWeb->addAction(QStringLiteral("设置网上图书馆LOGO"));
    xztp->setObjectName(QStringLiteral("xztp"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addWidget(Frame3);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const OfferedServer offered = offeredServer();
    Text1->setText(offered.instance);
    Text2->setText(offered.login);
    Text4->setText(QStringLiteral("/var/backups/folium.bak"));
    for (QLineEdit* box : {Text1, Text2, Text3, Text5, Text6, Text4, msk}) ui::selectAllOnEntry(box);

    connect(Command1, &QPushButton::clicked, this, &kelvra::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &kelvra::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &kelvra::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &kelvra::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &kelvra::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &kelvra::Command6_Click);
    connect(pzwstsg, &QAction::triggered, this, &kelvra::pzwstsg_Click);
    connect(xztp, &QAction::triggered, this, &kelvra::xztp_Click);

    Form_Load();
    adjustSize();
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

kelvra::~kelvra() = default;

void kelvra::Form_Load() {
    msk->setText(QStringLiteral("12:00"));
    Label3->setText(QStringLiteral("注意：\n      自动备份由本机的[%1]执行，配置前请确认它已经开启，并使之与操作系统同时启动。")
                        .arg(QString::fromUtf8(kSchedulerName)));
}

void kelvra::tellScheduledBackupFailure() {
    const QString failure = scheduledBackupFailure();
    if (failure.isEmpty()) return;
    Label2->setText(failure);
    ui::dialogs().error(failure);
    forgetScheduledBackupFailure();
}

bool kelvra::ConnectMaster(const QString& instance, const QString& login, const QString& password) {
    if (instance.trimmed().isEmpty()) {
        ui::dialogs().error(QStringLiteral("SQL实例名称不能为空！"), kSystemPromptTitle);
        return false;
    }
    // The embedded database is a file: it has no accounts.
    if (login.trimmed().isEmpty() && !settings::namesSqliteFile(instance.trimmed())) {
        ui::dialogs().error(QStringLiteral("系统账号不能为空！"), kSystemPromptTitle);
        return false;
    }
    gConn = std::make_unique<ServerSession>();
    QString error;
    if (!connectServer(serverConnection(instance, login, password), gConn.get(), &error)) {
        ui::dialogs().error(QStringLiteral("数据库连接错误：") + error);
        gConn.reset();
        return false;
    }
    rememberServer(instance, login);
    return true;
}

bool kelvra::connectFromBoxes() {
    return ConnectMaster(Text1->text(), Text2->text(), Text3->text());
}

QString kelvra::writeConStr(const db::ConnectionString& cs, const std::optional<db::SearchLogin>& terminals) {
    // The server, login and password lines name the same connection: none stored
    // before (the server's administrator's, say) is left to be read.
    QList<QPair<QString, QString>> values = settings::connectionValues(cs);
    // Kept in this machine's settings file (its owner's and the staff group's
    // alone) for the settings tool of a terminal to hand on.
    if (terminals)
        values << QPair<QString, QString>{QString::fromLatin1(settings::kSearchUser), terminals->name}
               << QPair<QString, QString>{QString::fromLatin1(settings::kSearchPass), terminals->password};
    const settings::WriteResult stored = settings::writeValues(values);
    return stored ? QString() : stored.errorText;
}

void kelvra::beginOperation() {
    // The last operation's outcome is not what the next one's questions stand under.
    Label2->clear();
}

void kelvra::attachFailed(const QString& error, const QString& removed) {
    Label2->setText(QStringLiteral("配置数据库错误!"));
    // The error first; what a killed run left and was taken away meanwhile after it.
    ui::dialogs().error(QStringLiteral("配置数据库错误:") + error +
                        (removed.isEmpty() ? QString() : QLatin1Char('\n') + removed));
    gConn.reset();
}

void kelvra::Command1_Click() {
    beginOperation();
    if (!connectFromBoxes()) return;
    // A library a login that may do more than a staff login owns (an older
    // version's, one made by hand) is handed to its staff login; no program opens
    // it before.
    QString owner;
    {
        ui::WaitCursor wait;
        owner = ownerToHandOver(*gConn);
    }
    if (!owner.isEmpty()) {
        handToStaff(owner);
        return;
    }
    // A database that is already there is refused before anything is asked; what
    // killed runs of the library left is taken away first, and said.
    QString error;
    QString removedFirst;
    bool mayBeMade;
    {
        ui::WaitCursor wait;
        mayBeMade = databaseMayBeMade(*gConn, &error, &removedFirst);
    }
    if (!mayBeMade) {
        attachFailed(error, removedFirst);
        return;
    }
    // The staff login's password, before the library's name is asked.
    const QString staff = staffLogin(*gConn);
    if (!staff.isEmpty()) {
        if (const QString refusal = staffPasswordRefusal(Text5->text(), Text6->text()); !refusal.isEmpty()) {
            ui::dialogs().error(refusal, kSystemPromptTitle);
            Text5->setFocus();
            gConn.reset();
            return;
        }
    }
    // The name every status bar and printed list shows, asked as the first start
    // of the embedded library asks it.
    const std::optional<QString> name =
        ui::dialogs().inputBox(QStringLiteral("请输入图书馆名称："), QStringLiteral("配置数据库"));
    if (!name) return;
    if (name->trimmed().isEmpty()) {
        ui::dialogs().error(QStringLiteral("图书馆名称不能为空！"), kSystemPromptTitle);
        return;
    }
    bool ok;
    QString removed;  // what a creation killed earlier left, taken away first
    std::optional<db::SearchLogin> terminals;
    std::optional<QString> noTerminals;  // why the terminals' login could not be made
    {
        ui::WaitCursor wait;
        Label2->setText(QStringLiteral("正在配置数据库；请稍候..."));
        ok = attachDatabase(*gConn, *name, &error, Text5->text(), &removed);
        // The readers' terminals' own login, which can only read.
        if (ok && gConn->folium.isPostgres()) {
            db::SearchLogin login;
            QString why;
            if (makeSearchLogin(*gConn, &login, &why)) terminals = login;
            else noTerminals = why;
        }
    }
    removed = backup::bothSaid(removedFirst, removed);
    if (!ok) {
        attachFailed(error, removed);
        return;
    }
    // Stored, and the status line says how it ended, before any box: closing
    // a box is not what puts the connection in the settings.
    // The workstations' connection: the staff login, never the server login typed here.
    const QString notStored = writeConStr(
        staff.isEmpty() ? gConn->folium : serverConnection(Text1->text(), staff, Text5->text()), terminals);
    Text5->clear();
    Text6->clear();
    QString status = QStringLiteral("数据库配置成功！");
    if (!staff.isEmpty()) status += QStringLiteral("各工作站请用馆员账号[%1]登录。").arg(staff);
    if (noTerminals) status += QStringLiteral("检索终端的只读账号没有建立。");
    if (!notStored.isEmpty()) status += QStringLiteral("连接设置没有保存。");
    Label2->setText(status);
    if (noTerminals)
        ui::dialogs().error(QStringLiteral("数据库已经建立，但无法建立检索终端的只读账号：") + *noTerminals +
                           QStringLiteral("\n请用可以建立账号的服务器账号重新配置，检索终端才能使用。"));
    if (!notStored.isEmpty()) ui::dialogs().error(notStored);
    ui::dialogs().info(removed.isEmpty() ? QStringLiteral("数据库配置成功!") : removed + QStringLiteral("\n数据库配置成功!"));
}

void kelvra::handToStaff(const QString& owner) {
    const QString staff = staffLogin(*gConn);
    // A staff login that may do more is no owner to hand to: its rights go first.
    QString mayDoMore;
    try {
        ui::WaitCursor wait;
        mayDoMore = staffLoginMayDoMore(*gConn);
    } catch (const db::DbError& e) {
        mayDoMore = e.message();
    }
    if (!mayDoMore.isEmpty()) {
        attachFailed(QStringLiteral("数据库[%1]属于账号[%2]，程序不打开这样的图书馆。").arg(gConn->folium.database, owner) +
                     mayDoMore);
        return;
    }
    if (const QString refusal = staffPasswordRefusal(Text5->text(), Text6->text()); !refusal.isEmpty()) {
        ui::dialogs().error(QStringLiteral("数据库[%1]属于账号[%2]，它在数据库服务器上还有馆员账号不应有的权限，"
                                          "程序不打开这样的图书馆；配置数据库要把它交给馆员账号[%3]。")
                               .arg(gConn->folium.database, owner, staff) +
                               QLatin1Char('\n') + refusal,
                           kSystemPromptTitle);
        Text5->setFocus();
        gConn.reset();
        return;
    }
    QString error;
    bool ok;
    bool passwordSetAnew = false;
    {
        ui::WaitCursor wait;
        Label2->setText(QStringLiteral("正在配置数据库；请稍候..."));
        ok = handLibraryToStaff(*gConn, Text5->text(), &error, &passwordSetAnew);
    }
    if (!ok) {
        attachFailed(error);
        return;
    }
    const QString notStored = writeConStr(serverConnection(Text1->text(), staff, Text5->text()), std::nullopt);
    Text5->clear();
    Text6->clear();
    // A staff login already on the server has the password typed here now: every
    // other workstation that logs in with it is refused until it is given that one.
    const QString said =
        QStringLiteral("数据库[%1]原来属于账号[%2]，它在数据库服务器上还有馆员账号不应有的权限；"
                       "现在数据库和其中的数据表、视图和函数都交给了馆员账号[%3]。")
            .arg(gConn->folium.database, owner, staff) +
        (!passwordSetAnew ? QStringLiteral("各工作站请用馆员账号[%1]登录。").arg(staff)
                          : QStringLiteral("馆员账号[%1]的密码已改为这次输入的密码：").arg(staff) +
                                (notStored.isEmpty() ? QStringLiteral("本机的连接设置已经保存了新密码，其他") : QString()) +
                                QStringLiteral("每个工作站都要在系统配置工具中填入这个新密码，按[保存]，才能再用馆员账号[%1]登录。")
                                    .arg(staff));
    Label2->setText(notStored.isEmpty() ? said : said + QStringLiteral("连接设置没有保存。"));
    if (!notStored.isEmpty()) ui::dialogs().error(notStored);
    ui::dialogs().info(said);
}

void kelvra::Command2_Click() {
    beginOperation();
    if (!connectFromBoxes()) return;
    if (Text4->text().trimmed().isEmpty()) {
        ui::dialogs().error(QStringLiteral("没有选择数据文件！"));
        Text4->setFocus();
        return;
    }
    const QString file = Text4->text();
    if (!ui::dialogs().askYesNo(QStringLiteral("您确定要将数据库备份到[") + file + QStringLiteral("]吗？"), {},
                                ui::Icon::Information))
        return;
    QString error;
    backup::FailureCause cause = backup::FailureCause::Database;
    Label2->setText(QStringLiteral("正在备份数据库，请稍候┅"));
    const db::ConnectionString folium = gConn->folium;
    const ui::WorkEnd end = ui::runBehindWindow(this, QStringLiteral("正在备份数据库，请稍候┅"), [&] {
        return backup::backupDatabase(folium, file, &error, &cause);
    });
    if (!end.done && end.stopped) {
        Label2->setText(backup::backupStopped());
        ui::dialogs().info(backup::backupStopped());
        return;
    }
    if (!end.done) {
        // What escaped the work is its reason.
        if (!end.thrown.isEmpty()) {
            error = end.thrown;
            cause = backup::FailureCause::Database;
        }
        Label2->setText(QStringLiteral("数据库备份失败,请参考错误信息[") + error + QStringLiteral("]"));
        ui::dialogs().error(backup::operationFailure(error, cause));
        return;
    }
    Label2->setText(QStringLiteral("数据库备份成功,备份文件[") + file + QStringLiteral("]"));
    // A stop that came once the file was in place is told as such.
    ui::dialogs().info(end.stopped ? backup::backupStoppedTooLate(file) : QStringLiteral("数据库操作成功！"));
    close();
}

void kelvra::Command3_Click() {
    const auto chosen = ui::dialogs().openFileName(
        {QStringLiteral("选择Folium系统数据备份文件"), QStringLiteral("数据文件|*.bak|所有文件|*.*"), QStringLiteral("Folium"), {}});
    // A cancelled dialog still holds its initial name.
    Text4->setText(chosen.value_or(QStringLiteral("Folium")));
}

void kelvra::Command4_Click() {
    beginOperation();
    Text4->setText(Text4->text().trimmed());
    if (Text4->text().isEmpty()) {
        ui::dialogs().error(QStringLiteral("备份文件名不能为空！"), kSystemPromptTitle);
        Text4->setFocus();
        return;
    }
    if (!connectFromBoxes()) return;
    const QString file = Text4->text();
    if (!ui::dialogs().askYesNo(QStringLiteral("你确定要恢复位于[") + file + QStringLiteral("]的数据库备份吗？"))) {
        gConn.reset();
        return;
    }
    QString error;
    QString removed;  // what killed runs of the library left, taken away first
    backup::FailureCause cause = backup::FailureCause::Database;
    const db::ConnectionString folium = gConn->folium;
    Label2->setText(QStringLiteral("正在恢复数据库，请稍候..."));
    // The server login stays out of the way: a restore needs the database to itself.
    gConn->master.reset();
    const ui::WorkEnd end = ui::runBehindWindow(this, QStringLiteral("正在恢复数据库，请稍候..."), [&] {
        return backup::restoreDatabase(folium, file, &error, &cause, &removed);
    });
    if (!end.done && end.stopped) {
        Label2->setText(backup::restoreStopped());
        ui::dialogs().info(removed.isEmpty() ? backup::restoreStopped() : removed + QLatin1Char('\n') + backup::restoreStopped());
    } else if (!end.done) {
        // What escaped the work is its reason.
        if (!end.thrown.isEmpty()) {
            error = end.thrown;
            cause = backup::FailureCause::Database;
        }
        // Worded as 数据恢复 words it, after what was taken away first.
        const QString failure = backup::operationFailure(error, cause);
        const QString text = removed.isEmpty() ? failure : removed + QLatin1Char('\n') + failure;
        Label2->setText(text);
        // A working copy on the server the restore kept: the utility offers to drop it.
        if (cause != backup::FailureCause::WorkingCopy || !ui::offerToDropWorkingCopy(folium, text))
            ui::dialogs().error(text);
    } else {
        Label2->setText(QStringLiteral("恢复数据库成功!"));
        // A stop that came once the restored library was in place is told as such.
        const QString done = end.stopped ? backup::restoreStoppedTooLate() : QStringLiteral("恢复数据库成功!");
        ui::dialogs().info(removed.isEmpty() ? done : removed + QLatin1Char('\n') + done);
    }
    gConn.reset();
}

void kelvra::Command5_Click() {
    beginOperation();
    Text4->setText(Text4->text().trimmed());
    if (Text4->text().isEmpty()) {
        ui::dialogs().error(QStringLiteral("备份文件名不能为空！"), kSystemPromptTitle);
        Text4->setFocus();
        return;
    }
    const QString t = msk->displayText();
    const std::optional<QString> time = backupTimeParameter(t);
    if (!time) {
        ui::dialogs().error(QStringLiteral("备份时间错误！"), kSystemPromptTitle);
        msk->setFocus();
        return;
    }
    if (!connectFromBoxes()) return;

    QString error;
    ScheduleResult result = ScheduleResult::Failed;
    bool reachable;
    std::optional<db::ConnectionString> job;
    {
        ui::WaitCursor wait;
        // The job backs up the system's database: it has to be there.
        auto folium = db::openExisting(gConn->folium, &error);
        reachable = folium != nullptr;
        if (reachable) {
            Label2->setText(QStringLiteral("正在配置数据库自动备份；请稍候..."));
            // Under the library's staff login, never the server login typed here.
            job = backupJobConnection(*folium, gConn->folium, &error);
            if (job) result = Foliumbackup({*job, Text4->text(), *time}, &error);
        }
    }
    const QString scheduler = QString::fromUtf8(kSchedulerName);
    if (reachable && !job) {
        // Nothing stored: what to do first is in the reason.
        Label2->setText(QStringLiteral("没有配置自动备份：") + error);
        ui::dialogs().error(QStringLiteral("没有配置自动备份：") + error);
    } else if (!reachable || result == ScheduleResult::Failed) {
        Label2->setText(QStringLiteral("配置自动备份错误：") + error);
        ui::dialogs().error(QStringLiteral("配置自动备份错误：") + error + QStringLiteral("您可以选择其它备份目录再试一次！"));
    } else if (result == ScheduleResult::NoScheduler) {
        Label2->setText(QStringLiteral("数据库自动备份配置错误，请检查[%1]是否安装并启动！").arg(scheduler) + error);
        ui::dialogs().error(QStringLiteral("自动备份配置错误，请检查[%1]是否安装并启动！").arg(scheduler) + error);
    } else {
        Label2->setText(QStringLiteral("数据库自动备份配置成功!"));
        ui::dialogs().info(QStringLiteral("自动备份配置成功!在不关闭服务器并启动了[%1]的情况下系统每天[").arg(scheduler) + t +
                           QStringLiteral("]自动进行数据库备份。"));
    }
    gConn.reset();
}

void kelvra::Command6_Click() {
    ConfigWeb->popup(QCursor::pos());
}

void kelvra::pzwstsg_Click() {
    beginOperation();
    if (!connectFromBoxes()) return;
    Label2->setText(QStringLiteral("正在配置网上图书馆，请稍候..."));
    // A shared server's connection stays the staff login the creation stored: the
    // server login typed here is not the workstations'.
    const QString notStored = gConn->folium.isPostgres() ? QString() : writeConStr(gConn->folium);
    QString error;
    const WebSetup result = SetIIS(&error);
    // The status line says how it ended before any box does.
    Label2->setText(result == WebSetup::Ok ? QStringLiteral("网上图书馆配置成功！") : QStringLiteral("网上图书馆配置失败！"));
    if (!notStored.isEmpty()) ui::dialogs().error(notStored);
    if (result == WebSetup::Ok) {
        ui::dialogs().info(QStringLiteral("网上图书馆配置成功！本机可以在IE中输入[localhost/folium]访问；其它机器可以通过[服务器名称或IP地址/folium]访问。"));
        return;
    }
    tellWebFailure(result, error);
    ui::dialogs().error(QStringLiteral("网上图书馆配置失败！请检查IIS并重新配置。"));
}

WebSetup kelvra::SetIIS(QString* error) {
    return publishWebCatalogue(error);
}

void kelvra::tellWebFailure(WebSetup result, const QString& error) {
    switch (result) {
    case WebSetup::Ok:
        return;
    case WebSetup::NoWebServer:
        ui::dialogs().error(QStringLiteral("IIS不存在,\r\n请验证IIS是否已正确安装!"));
        return;
    case WebSetup::MissingFolder:
        ui::dialogs().error(QStringLiteral("网上图书馆目录[") + error + QStringLiteral("]不存在!"));
        return;
    case WebSetup::Failed:
        ui::dialogs().error(error);
        return;
    }
}

void kelvra::xztp_Click() {
    SetPic form(this);
    form.exec();
}

}  // namespace folium::launcher
