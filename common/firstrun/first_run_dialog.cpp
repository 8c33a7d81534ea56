#include "firstrun/first_run_dialog.h"

#include "dialogs/dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::firstrun {

FirstRunDialog::FirstRunDialog(const QString& databasePath, QWidget* parent)
    : QDialog(parent), path_(databasePath) {
    setObjectName("frm_firstrun");
    setWindowTitle(QStringLiteral("建立图书馆数据库"));

    auto* intro = new QLabel(QStringLiteral("本机还没有数据库。请填写图书馆名称和第一位操作员，"
                                            "系统将建立数据库：\n%1").arg(databasePath));
    intro->setWordWrap(true);

    auto edit = [this](const char* name, bool secret) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        if (secret) e->setEchoMode(QLineEdit::Password);
        return e;
    };
    library_ = edit("TxtLibrary", false);
    login_ = edit("TxtLogin", false);
    name_ = edit("TxtName", false);
    password_ = edit("TxtPassword", true);
    repeat_ = edit("TxtRepeat", true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("图书馆名称："), library_);
    form->addRow(QStringLiteral("登 录 名："), login_);
    form->addRow(QStringLiteral("操作员姓名："), name_);
    form->addRow(QStringLiteral("密　　码："), password_);
    form->addRow(QStringLiteral("确认密码："), repeat_);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("CmdOk");
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("CmdCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &FirstRunDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FirstRunDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());
}

QString FirstRunDialog::libraryName() const { return library_->text(); }

FirstOperator FirstRunDialog::firstOperator() const {
    return {login_->text(), name_->text(), password_->text()};
}

void FirstRunDialog::accept() {
    const QString problem = validate(libraryName(), firstOperator(), repeat_->text());
    if (!problem.isEmpty()) {
        ui::dialogs().info(problem, QStringLiteral("系统提示"));
        return;
    }
    QString error;
    if (!createEmbeddedDatabase(path_, libraryName(), firstOperator(), &error)) {
        ui::dialogs().error(QStringLiteral("建立数据库错误：") + error);
        return;
    }
    if (!writeEmbeddedSettings(path_, &error)) {
        ui::dialogs().error(QStringLiteral("保存配置错误：") + error);
        return;
    }
    QDialog::accept();
}

}  // namespace folium::firstrun
