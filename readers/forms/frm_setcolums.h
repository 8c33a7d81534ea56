#pragma once
// Step 3 of the import wizard: which source field feeds each target column,
// and the defaults. A source chooser and a default editor are laid over the
// clicked cell and committed when they lose the focus.

#include "wizard_page.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace folium::import_forms {

class Frm_SetColums final : public WizardPage {
public:
    Frm_SetColums(ImportWizard& wizard, QWidget* parent = nullptr);

    QTableWidget* grdMap;  // rows: the map's rows; columns: source, target, default
    QComboBox* cboSource;
    QLineEdit* txtDefault;
    QPushButton* cmdBack;
    QPushButton* cmdNext;
    QPushButton* cmdCancel;

    // A click on a cell of map row `row` (0-based) in grid column `column`.
    void editCell(int row, int column);
    // The editors' lost focus.
    void commitSource();
    void commitDefault();
    void commitEditors();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void place(QWidget* editor, int row, int column, int extraHeight);

    QStringList m_fields;
    int m_sourceRow = -1;
    int m_defaultRow = -1;
};

}  // namespace folium::import_forms
