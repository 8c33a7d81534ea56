/*
 * Checks a login name and password over the module's connection and, on success, hands the
 * resulting session to the module. Every close of the dialog, accepted or rejected, passes through
 * done. done closes the module's connection and removes the splash before the dialog ends.
 */
#include "frm_login.h"

#include "common/widgets/entry_keys.h"
#include "common/widgets/help_file.h"
#include "common/widgets/password_box.h"
#include "launcher/session/login_check.h"
#include "main_function.h"

#include "common/dialogs/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::launcher {

frm_login::frm_login(MainFunction& module, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_module(module) {
    setObjectName(QStringLiteral("frm_login"));
    setWindowTitle(QStringLiteral("系统登录"));
    ui::setHelpSection(*this, QStringLiteral("login"));

    auto* nameLabel = new QLabel(QStringLiteral("登录名："), this);
    auto* passwordLabel = new QLabel(QStringLiteral("密　码："), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    ui::showAsStars(Text2);
    nameLabel->setBuddy(Text1);
    passwordLabel->setBuddy(Text2);

    Command1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    ui::pressOnEnter(Command1);
    ui::pressOnEnter(Command2);

    auto* fields = new QGridLayout;
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(Text1, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(Text2, 1, 1);
    fields->setColumnMinimumWidth(1, 180);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ui::selectAllOnEntry(Text1);
    ui::selectAllOnEntry(Text2);
    // Enter in the name moves on to the password; Enter in the password presses OK.
    ui::onEnterKey(Text1, [this] { Text2->setFocus(); });
    ui::onEnterKey(Text2, [this] { Command1->click(); });
    connect(Command1, &QPushButton::clicked, this, &frm_login::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_login::Command2_Click);
    Text1->setFocus();
}

void frm_login::Command1_Click() {
    // Without an open connection nothing is checked, and the dialog stays open.
    if (!m_module.gConn) {
        ui::dialogs().warning(QStringLiteral("数据库连接已关闭"));
        return;
    }
    const LoginOutcome outcome = checkLogin(*m_module.gConn, Text1->text(), Text2->text());
    if (outcome.result != LoginResult::Ok) {
        // A warning outcome gets the exclamation icon; any other refusal gets the information
        // icon.
        if (outcome.warning)
            ui::dialogs().messageBox(outcome.message, outcome.title, ui::Icon::Exclamation);
        else
            ui::dialogs().messageBox(outcome.message, outcome.title, ui::Icon::Information);
        QLineEdit* box = outcome.focusPassword ? Text2 : Text1;
        // After a Failure the focus stays where it was; other refusals move it into the box the
        // outcome names and select its text for retyping.
        if (outcome.result != LoginResult::Failure) {
            box->setFocus();
            box->selectAll();
        }
        return;
    }
    // accept runs done first, so the connection is already closed and the splash removed by the
    // time loggedIn receives the session.
    hide();
    accept();
    m_module.loggedIn(outcome.session);
}

void frm_login::Command2_Click() {
    reject();
}

// Cancel, Escape and the close button reach here through reject, as OK does through accept, so no
// way out leaves the connection open.
void frm_login::done(int result) {
    m_module.closeConnection();
    m_module.removeSplash();
    QDialog::done(result);
}

}  // namespace folium::launcher
