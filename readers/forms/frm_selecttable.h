#pragma once
// Step 2 of the import wizard: the source table and the data category.

#include "wizard_page.h"

class QListWidget;
class QPushButton;

namespace folium::import_forms {

class Frm_SelectTable final : public WizardPage {
public:
    Frm_SelectTable(ImportWizard& wizard, QWidget* parent = nullptr);

    QListWidget* lstTable;
    QListWidget* lstType;
    QPushButton* cmdBack;
    QPushButton* cmdNext;
    QPushButton* cmdCancel;

private:
    void Form_Load();
    void cmdNext_Click();
};

}  // namespace folium::import_forms
