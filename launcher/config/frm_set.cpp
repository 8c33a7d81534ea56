#include "frm_set.h"

#include "common/widgets/entry_keys.h"
#include "common/widgets/help_file.h"
#include "common/widgets/password_box.h"
#include "common/settings/connection_settings.h"
#include "launcher/session/program_start.h"
#include "launcher/session/server_utility.h"
#include "launcher/session/settings_tool.h"

#include "common/dialogs/dialogs.h"
#include "common/firstrun/unreadable_settings.h"
#include "common/platform/programs.h"
#include "common/platform/starter.h"
#include "common/settings/store.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace folium::launcher {

frm_set::frm_set(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frm_set"));
    ui::setHelpSection(*this, QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("客户端配置工具"));

    Frame1 = new QGroupBox(QStringLiteral("系统参数"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto makeBox = [this](const char* name) {
        auto* box = new QLineEdit(Frame1);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    Text1 = makeBox("Text1");
    Text2 = makeBox("Text2");
    Text3 = makeBox("Text3");
    ui::showAsStars(Text3);
    Text4 = makeBox("Text4");
    Text5 = makeBox("Text5");
    Text5->setToolTip(QStringLiteral("检索终端（图书检索工具）只读登录的账号，可不填"));
    Text6 = makeBox("Text6");
    ui::showAsStars(Text6);
    Check1 = new QCheckBox(QStringLiteral("本机是检索终端（不保存账号和密码）"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("检索终端只运行图书检索工具：账号和密码只用于为本机建立检索账号，不保存"));

    auto* grid = new QGridLayout(Frame1);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setVerticalSpacing(10);
    const struct {
        QString caption;
        QLineEdit* box;
    } rows[] = {
        {QStringLiteral("服务器："), Text1},
        {QStringLiteral("账　号："), Text2},
        {QStringLiteral("密　码："), Text3},
        {QStringLiteral("网上图书馆："), Text4},
        {QStringLiteral("检索账号："), Text5},
        {QStringLiteral("检索密码："), Text6},
    };
    int row = 0;
    for (const auto& entry : rows) {
        auto* label = new QLabel(entry.caption, Frame1);
        label->setBuddy(entry.box);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(entry.box, row, 1);
        ++row;
    }
    grid->addWidget(Check1, row, 1);
    grid->setColumnMinimumWidth(1, 240);

    Command1 = new QPushButton(QStringLiteral("保存(&S)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("测试(&T)"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    for (QPushButton* button : {Command1, Command2, Command3}) ui::pressOnEnter(button);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command3);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ui::selectAllOnEntry(Text1);
    ui::selectAllOnEntry(Text2);
    ui::selectAllOnEntry(Text3);
    connect(Command1, &QPushButton::clicked, this, &frm_set::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_set::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frm_set::Command3_Click);

    Form_Load();
}

QString frm_set::savekey(const QList<QPair<QString, QString>>& values) {
    const settings::WriteResult result = settings::writeValues(values);
    return result.ok ? QString() : result.errorText;
}

void frm_set::Form_Load() {
    const settings::Settings stored = settings::Settings::read();
    firstrun::tellUnreadableSettings(stored);
    const SettingsForm form = storedForm(stored);
    Text1->setText(form.server);
    Text2->setText(form.user);
    Text3->setText(form.pass);
    Text4->setText(form.webAddress);
    Text5->setText(form.searchUser);
    Text6->setText(form.searchPass);
    Check1->setChecked(form.terminal);
    m_database = form.database;
}

SettingsForm frm_set::form() const {
    return {Text1->text(), Text2->text(), Text3->text(),      Text4->text(),
            Text5->text(), Text6->text(), Check1->isChecked(), m_database};
}

bool frm_set::checkRequired() {
    if (Text1->text().trimmed().isEmpty()) {
        ui::dialogs().error(QStringLiteral("服务器名称不能为空！"), kSystemPromptTitle);
        Text1->setFocus();
        return false;
    }
    // The embedded database is a file: it has no accounts. A terminal given its
    // search login needs no other.
    const bool searchLoginGiven = Check1->isChecked() && !Text5->text().trimmed().isEmpty();
    if (Text2->text().trimmed().isEmpty() && !settings::namesSqliteFile(Text1->text().trimmed()) && !searchLoginGiven) {
        ui::dialogs().error(QStringLiteral("系统账号不能为空！"), kSystemPromptTitle);
        Text2->setFocus();
        return false;
    }
    return true;
}

bool frm_set::fillTerminalsLogin() {
    if (!Text5->text().trimmed().isEmpty() || settings::namesSqliteFile(Text1->text().trimmed())) return true;
    SettingsForm values = form();
    values.terminal = false;  // the login typed makes the terminal's
    QString whyNot;
    bool mayMakeNone = false;
    const QString title = QStringLiteral("建立检索账号");
    // A terminal's login typed here makes its own where it may.
    if (Check1->isChecked() && !askAboutOlderLogins(values, title)) return false;
    std::optional<db::SearchLogin> login = terminalsLogin(connectionOf(values), &whyNot, &mayMakeNone);
    // A staff workstation's login, the library's staff login, may make none: the
    // server's administrator makes it, his login typed once here and kept nowhere,
    // as a terminal's set-up takes it.
    if (!login && mayMakeNone && !Check1->isChecked()) {
        const QString staff = values.user.trimmed();
        const std::optional<QString> admin = ui::dialogs().inputBox(
            QStringLiteral("账号[%1]不能建立登录账号（馆员账号只能使用本馆的数据），不能为本机建立图书检索工具的检索账号，"
                           "图书检索工具也不用馆员账号连接数据库。\n检索账号要由数据库服务器的管理员账号（超级用户，如 postgres，"
                           "或有建立账号权限 CREATEROLE 的账号）建立：请输入它的账号。它和它的密码只用这一次，不保存在本机。")
                .arg(staff),
            title, QString::fromLatin1(kServerAdminLogin));
        const std::optional<QString> password =
            admin && !admin->trimmed().isEmpty()
                ? ui::dialogs().passwordBox(QStringLiteral("请输入账号[%1]的密码：").arg(admin->trimmed()), title)
                : std::nullopt;
        if (!password) {
            // The logins of this machine's name stay on the server, and the settings
            // saved now hold none of their passwords: named for the administrator.
            const QStringList left = machinesSearchLogins(connectionOf(values));
            const QString named =
                left.isEmpty() ? QString()
                               : QStringLiteral("\n数据库服务器上以本机名命名的检索账号[%1]，保存后本机的设置里没有它的密码："
                                                "如果同名的另一台计算机不用它，请数据库服务器的管理员删除它。")
                                     .arg(left.join(QStringLiteral("、")));
            return ui::dialogs().askYesNo(QStringLiteral("没有为本机建立检索账号：本机的图书检索工具不能使用。") + named +
                                              QStringLiteral("\n仍然保存其它设置吗？"
                                                             "（以后在本机的系统配置工具中按[保存]，输入数据库服务器的管理员账号，"
                                                             "即可建立检索账号）"),
                                          title, ui::Icon::Question, ui::Button::No);
        }
        values.user = admin->trimmed();
        values.pass = *password;
        if (!askAboutOlderLogins(values, title)) return false;
        login = terminalsLogin(connectionOf(values), &whyNot);
        if (!login) {
            // Nothing stored: the form stays for another try.
            ui::dialogs().error(whyNot, kSystemPromptTitle);
            return false;
        }
    }
    if (login) {
        Text5->setText(login->name);
        Text6->setText(login->password);
        return true;
    }
    // A staff workstation whose login could not be tried goes on: its start says why.
    if (!Check1->isChecked()) return true;
    ui::dialogs().error(whyNot, kSystemPromptTitle);
    Text2->setFocus();
    return false;
}

bool frm_set::askAboutOlderLogins(const SettingsForm& values, const QString& title) {
    // Logins of this machine's name whose password the settings do not hold: the
    // machine's own from before its settings were lost, or another machine's of
    // the same name. The administrator says which; this machine's go.
    const QStringList older = machinesSearchLoginsBeforeMaking(connectionOf(values));
    const QString held = settings::Settings::read().value(QString::fromLatin1(settings::kSearchUser));
    if (older.isEmpty() || older.contains(held) ||
        !ui::dialogs().askYesNo(
            QStringLiteral("数据库服务器上已有以本机名命名的检索账号[%1]，本机的设置里没有它的密码。\n"
                           "它是本机以前建立的（本机的设置丢失或清空后重新保存）吗？按[是]删除它，再为本机建立检索账号；"
                           "同名的另一台计算机在用它时按[否]，保留它，为本机另建一个。")
                .arg(older.join(QStringLiteral("、"))),
            title, ui::Icon::Question, ui::Button::No))
        return true;
    if (const QString notDropped = dropSearchLogins(connectionOf(values), older); !notDropped.isEmpty()) {
        // Nothing stored: the form stays for another try.
        ui::dialogs().error(notDropped, kSystemPromptTitle);
        return false;
    }
    return true;
}

bool frm_set::loginStorable() {
    // The login stored for the programs opens the library and may do on the server
    // what the library's staff login does and no more; a terminal's typed login is
    // not stored.
    if (Check1->isChecked()) return true;
    const QString refusal = loginRefusal(connectionOf(form()));
    if (refusal.isEmpty()) return true;
    ui::dialogs().error(refusal, kSystemPromptTitle);
    Text2->setFocus();
    return false;
}

void frm_set::Command1_Click() {
    if (!checkRequired() || !loginStorable()) return;
    // A readers' terminal gets a read-only login of its own with the settings.
    if (!fillTerminalsLogin()) return;
    const QString error = savekey(valuesToSave(form(), platform::programDir()));
    if (!error.isEmpty()) {
        // Nothing was stored: say so and keep the form.
        ui::dialogs().error(error);
        return;
    }
    accept();
}

void frm_set::Command2_Click() {
    reject();
}

void frm_set::Command3_Click() {
    if (!checkRequired()) return;
    SettingsForm form = this->form();
    // A terminal given its search login is tested with it.
    if (form.terminal && form.user.trimmed().isEmpty()) {
        form.user = form.searchUser;
        form.pass = form.searchPass;
    }
    form.terminal = false;
    const auto fail = [this](const QString& description) {
        ui::dialogs().error(QStringLiteral("连接错误：") + description);
        Text1->setFocus();
    };

    // The connection's result comes first: it is what the user asked for.
    const QString error = tryConnection(connectionOf(form));
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    // A login that opens the library and that 保存 would refuse is told as 保存 tells it.
    if (!loginStorable()) return;
    ui::dialogs().info(QStringLiteral("连接成功，请保存配置！"));

    // The barcode font, shown by the desktop so that the user sees it is installed.
    const QString font = findBarcodeFont();
    if (font.isEmpty()) {
        ui::dialogs().info(QStringLiteral("未找到条码字体文件%1。打印条码时不用这个字体，由程序直接画出条码，"
                                          "照样可以扫描。").arg(kBarcodeFontFile));
    } else if (!platform::starter().openExternal(QUrl::fromLocalFile(font))) {
        ui::dialogs().error(QStringLiteral("无法打开条码字体文件：%1").arg(font));
        return;
    }

    // The web catalogue, so that the user sees whether the address works.
    const QString address = form.webAddress.trimmed();
    if (!address.isEmpty()) {
        const QUrl url = QUrl::fromUserInput(address);
        if (!url.isValid() || !platform::starter().openExternal(url)) {
            ui::dialogs().error(QStringLiteral("无法打开网上图书馆地址：%1").arg(address));
            Text4->setFocus();
        }
    }
}

}  // namespace folium::launcher
