/*
 * Collects a library name and first operator, then creates the embedded database and its settings
 * on accept. formStartingWith builds the layout with the library row first, so OperatorFields
 * appends its rows below; member order makes library_ and form_ exist before fields_ is built.
 * accept validates, creates the database, shared with the staff group only where sharingGroupFor
 * gives one, writes the settings, and closes only when both steps succeed.
 */
#include "common/firstrun/first_run_dialog.h"

#include "common/dialogs/dialogs.h"
#include "common/widgets/help_file.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace folium::firstrun {

namespace {

// The form, its first row the library's name; the operator's rows follow.
QFormLayout* formStartingWith(QLineEdit* library) {
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("图书馆名称："), library);
    return form;
}

}  // namespace

FirstRunDialog::FirstRunDialog(const QString& databasePath, QWidget* parent)
    : QDialog(parent), path_(databasePath), library_(new QLineEdit(this)),
      form_(formStartingWith(library_)), fields_(this, form_) {
    setObjectName("frm_firstrun");
    setWindowTitle(QStringLiteral("建立图书馆数据库"));
    ui::setHelpSection(*this, QStringLiteral("first-start"));
    library_->setObjectName("TxtLibrary");

    auto* intro = new QLabel(QStringLiteral("本机还没有数据库。请填写图书馆名称和第一位操作员，"
                                            "系统将建立数据库：\n%1").arg(databasePath));
    intro->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form_);
    layout->addWidget(okCancelButtons(this));
    resize(460, sizeHint().height());
}

QString FirstRunDialog::libraryName() const { return library_->text(); }

FirstOperator FirstRunDialog::firstOperator() const {
    return fields_.value();
}

void FirstRunDialog::accept() {
    const QString problem = validate(libraryName(), firstOperator(), fields_.repeatedPassword());
    if (!problem.isEmpty()) {
        ui::dialogs().info(problem, QStringLiteral("系统提示"));
        return;
    }
    QString error;
    // The group follows from the path: only root creating the machine database shares it with the
    // staff group.
    if (!createEmbeddedDatabase(path_, libraryName(), firstOperator(), &error, sharingGroupFor(path_))) {
        ui::dialogs().error(QStringLiteral("建立数据库错误：") + error);
        return;
    }
    // Reached only once the database exists; the settings name that same file.
    if (!writeEmbeddedSettings(path_, &error)) {
        ui::dialogs().error(QStringLiteral("保存配置错误：") + error);
        return;
    }
    QDialog::accept();
}

}  // namespace folium::firstrun
