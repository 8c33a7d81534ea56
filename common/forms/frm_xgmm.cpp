/*
 * A change-password dialog driven by Enter presses. The constructor reads the operator's stored
 * password over a connection of its own, and the first show enables only the old-password box. A
 * correct old password opens the two new-password boxes, and Enter in the repeat box opens 确定. 确定
 * writes the new hash only while the stored value is still the one it was checked against.
 */
#include "frm_xgmm.h"

#include "common/auth/password_hash.h"
#include "common/db/database.h"
#include "common/db/own_connection.h"
#include "common/db/guard/row_as_read.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/password_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::forms {

namespace {

const QString kTitle = QStringLiteral("修改用户密码");
const QString kWrongPassword = QStringLiteral("密码错误，请重新输入！");

// A database failure: its description, under the window's title and icon as a
// refusal at its opening (list_reading.h) shows them.
void showFailure(const std::exception& e) {
    // A DbError carries its own message; any other exception falls back to what().
    const auto* dbError = dynamic_cast<const db::DbError*>(&e);
    ui::dialogs().error(dbError ? dbError->message() : QString::fromStdString(e.what()), kTitle);
}

}  // namespace

frm_xgmm::frm_xgmm(const QString& connectString, int userId, const QString& operatorName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_userId(userId) {
    setObjectName(QStringLiteral("frm_xgmm"));
    setWindowTitle(kTitle);

    Frame1 = new QGroupBox(QStringLiteral("输入密码"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    const QString labels[3] = {QStringLiteral("旧　密　码："), QStringLiteral("新　密　码："),
                               QStringLiteral("确认新密码：")};
    auto* grid = new QGridLayout(Frame1);
    // Each box starts starred and disabled; Form_Activate and OldPasswordEntered enable them in
    // order, so no new password can be typed before the old one is accepted.
    for (int i = 0; i < 3; ++i) {
        Text1[i] = new QLineEdit(Frame1);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        ui::showAsStars(Text1[i]);
        Text1[i]->setEnabled(false);
        Text1[i]->setMinimumWidth(170);
        auto* label = new QLabel(labels[i], Frame1);
        label->setBuddy(Text1[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(Text1[i], i, 1);
        ui::selectAllOnEntry(Text1[i], ui::LateSelect::Always);
    }

    Command1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setEnabled(false);
    Command2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    ui::pressOnEnter(Command1);
    ui::pressOnEnter(Command2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at its layout's size hint, which matches the fixed-size window
    // hint given to QDialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ui::onEnterKey(Text1[0], [this] { OldPasswordEntered(); });
    ui::onEnterKey(Text1[1], [this] { NewPasswordEntered(); });
    ui::onEnterKey(Text1[2], [this] { RepeatEntered(); });
    connect(Command1, &QPushButton::clicked, this, &frm_xgmm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_xgmm::Command2_Click);

    Frame1->setTitle(QStringLiteral("用户姓名：") + operatorName);
    // Loading: the dialog's own connection and the operator's stored password. When
    // it fails the dialog is not shown: one opened without the stored password
    // would take no old password as right.
    ui::readAtOpening(*this, [&] {
        // The connection stays in m_conn for the update in Command1_Click; if the read does not
        // complete, m_stored stays empty and loaded() reports false.
        m_conn = db::openOwnConnection(connectString);
        const db::ResultTable t = m_conn->select("select yhmm from \"user\" where id = ?", {m_userId});
        // A missing row or a Null password matches no typed password.
        if (t.rowCount() > 0 && !t.row(0).isNull(0)) m_stored = t.row(0).text(0);
    });
}

frm_xgmm::~frm_xgmm() = default;

void frm_xgmm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show activates, so hiding and showing again does not disable focus order or
    // move focus back to the old-password box.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frm_xgmm::Form_Activate() {
    Text1[0]->setEnabled(true);
    Text1[0]->setFocus();
}

void frm_xgmm::OldPasswordEntered() {
    // Any check result other than Rejected counts as right; with nothing stored, no typed text,
    // not even an empty one, is accepted.
    const bool right = m_stored && auth::checkPassword(Text1[0]->text(), *m_stored) != auth::PasswordCheck::Rejected;
    if (!right) {
        ui::dialogs().messageBox(kWrongPassword, kTitle, ui::Icon::Critical);
        return;
    }
    // Command1_Click does nothing until this flag is set, whichever way the button is reached.
    m_verified = true;
    Text1[1]->setEnabled(true);
    Text1[2]->setEnabled(true);
    Text1[1]->setFocus();
}

void frm_xgmm::NewPasswordEntered() {
    Text1[2]->setFocus();
}

void frm_xgmm::RepeatEntered() {
    // The button opens only after Enter in the repeat box; whether the two new entries match is
    // checked only on click.
    Command1->setEnabled(true);
    Command1->setFocus();
}

void frm_xgmm::Command1_Click() {
    if (!m_verified) return;  // the button opens only after the old password was accepted
    // A mismatch shows the same wrong-password message and returns focus to the first new box,
    // leaving both entries as typed.
    if (Text1[1]->text() != Text1[2]->text()) {
        ui::dialogs().messageBox(kWrongPassword, kTitle, ui::Icon::Critical);
        Text1[1]->setFocus();
        return;
    }
    try {
        // Without a connection no update is tried; the thrown DbError reaches showFailure like any
        // other database error.
        if (!m_conn) throw db::DbError(QStringLiteral("数据库连接未打开"));
        // Only over the password the old one was checked against: one changed meanwhile
        // (the same login at another workstation, an administrator's reset) stays.
        db::UpdateAsRead(QStringLiteral("user"), {QStringLiteral("id")}, {m_userId})
            .set(QStringLiteral("yhmm"), m_stored.value_or(QString()), auth::hashPassword(Text1[1]->text()))
            .run(*m_conn);
    } catch (const std::exception& e) {
        // On failure the dialog stays open, so the operator may try again or cancel.
        showFailure(e);
        return;
    }
    // Accepted only after the update ran without throwing.
    accept();
}

void frm_xgmm::Command2_Click() {
    reject();
}

}  // namespace folium::forms
