#pragma once
// Step 1 of the import wizard: source type, user name and password, file.
// Running it (exec) runs the whole wizard, step after step.

#include "import_wizard.h"
#include "wizard_page.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace folium::import_forms {

class Frm_import final : public WizardPage {
public:
    Frm_import(WizardVariant variant, db::Database& db, const QString& operatorName, QWidget* parent = nullptr);

    int exec() override;

    QRadioButton* optType[3];
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QLineEdit* txtFile;
    QPushButton* cmdBrowse;
    QPushButton* cmdNext;
    QPushButton* cmdCancel;

    QString dialogFilter() const { return m_filter; }

private:
    int runSteps();
    void Form_Load();
    void optType_Click(int index);
    void cmdBrowse_Click();
    void cmdNext_Click();

    QString m_filter;
    QString m_dialogFileName;
};

}  // namespace folium::import_forms
