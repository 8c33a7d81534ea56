#pragma once
// Step 4 of the import wizard: the copy, with its progress.

#include "wizard_page.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace folium::import_forms {

class Frm_ConvertData final : public WizardPage {
public:
    Frm_ConvertData(ImportWizard& wizard, QWidget* parent = nullptr);

    QProgressBar* pbProgress;
    QLabel* lblTotal;  // after "记录数量："
    QLabel* lblDone;   // after "已处理数量："
    QPushButton* cmdBack;
    QPushButton* cmdImport;
    QPushButton* cmdFinish;

private:
    void Form_Load();
    void cmdImport_Click();
    int rowCount() const;
};

}  // namespace folium::import_forms
