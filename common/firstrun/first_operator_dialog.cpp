/*
 * Builds the operator rows shared by both first-run forms and the dialog that asks for a first
 * operator when a database has none. OperatorFields creates four line edits and adds them to a
 * caller's form layout; value() reads them back untrimmed, leaving trimming to validation and
 * storage. FirstOperatorDialog's accept validates, then calls addFirstOperator, and closes either
 * when the operator is stored or when another workstation already stored one; a validation problem
 * or a thrown error keeps it open.
 */
#include "common/firstrun/first_operator_dialog.h"

#include "common/dialogs/dialogs.h"
#include "common/widgets/help_file.h"
#include "common/widgets/password_box.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::firstrun {

namespace {

// Sets the object name and, for secret boxes, shows the typed text as stars.
QLineEdit* edit(QWidget* owner, const char* name, bool secret) {
    auto* e = new QLineEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    if (secret) ui::showAsStars(e);
    return e;
}

}  // namespace

// The edits are owned by owner and form must not be null; the rows appear in the order login,
// name, password, repeat.
OperatorFields::OperatorFields(QWidget* owner, QFormLayout* form)
    : login_(edit(owner, "TxtLogin", false)),
      name_(edit(owner, "TxtName", false)),
      password_(edit(owner, "TxtPassword", true)),
      repeat_(edit(owner, "TxtRepeat", true)) {
    form->addRow(QStringLiteral("登 录 名："), login_);
    form->addRow(QStringLiteral("操作员姓名："), name_);
    form->addRow(QStringLiteral("密　　码："), password_);
    form->addRow(QStringLiteral("确认密码："), repeat_);
}

FirstOperator OperatorFields::value() const {
    return {login_->text(), name_->text(), password_->text()};
}

QString OperatorFields::repeatedPassword() const {
    return repeat_->text();
}

QDialogButtonBox* okCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(dialog);
    auto* ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("CmdOk"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

FirstOperatorDialog::FirstOperatorDialog(db::Database& db, QWidget* parent)
    : QDialog(parent), db_(db), form_(new QFormLayout), fields_(this, form_) {
    setObjectName(QStringLiteral("frm_firstoperator"));
    setWindowTitle(QStringLiteral("建立第一位操作员"));
    ui::setHelpSection(*this, QStringLiteral("login"));

    auto* intro = new QLabel(QStringLiteral("数据库中还没有操作员。请填写第一位操作员，他可以使用所有程序；"
                                            "其他操作员以后在“系统管理”中添加。"));
    intro->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form_);
    layout->addWidget(okCancelButtons(this));
    // The width is fixed at 420 and the height is as much as the layout needs.
    resize(420, sizeHint().height());
    fields_.loginBox()->setFocus();
}

void FirstOperatorDialog::accept() {
    const QString problem = validateOperator(fields_.value(), fields_.repeatedPassword());
    if (!problem.isEmpty()) {
        ui::dialogs().info(problem, QStringLiteral("系统提示"));
        return;
    }
    try {
        // A false return is only reported; the dialog still closes, since an operator now exists
        // to log in with.
        if (!addFirstOperator(db_, fields_.value()))
            ui::dialogs().info(QStringLiteral("另一台工作站已经建立了操作员，请用该操作员登录。"),
                               QStringLiteral("系统提示"));
    } catch (const std::exception& e) {
        ui::dialogs().error(QStringLiteral("保存操作员错误：") + QString::fromUtf8(e.what()));
        // Returning without accepting keeps the dialog open so the user can try again.
        return;
    }
    QDialog::accept();
}

}  // namespace folium::firstrun
