/*
 * Holds the state that one wizard run shares, and the entry points that start a run.
 * CloseImportWizard ends the run once, releasing the read rows and closing every open step. The
 * factories create step 1, which owns the wizard and runs the steps.
 */
#include "import_wizard.h"

#include "frm_import.h"

#include "common/isbn/isbn.h"

#include <QDialog>

namespace folium::import_forms {

ImportWizard::ImportWizard(WizardVariant variant, db::Database& db, const QString& operatorName, QObject* parent)
    : QObject(parent), variant(variant), db(db), operatorName(operatorName), opener(&import::openSource) {}

QString ImportWizard::category() const {
    return variant == WizardVariant::Reader ? QStringLiteral("读者资料") : QStringLiteral("图书编目数据");
}

void ImportWizard::CloseImportWizard() {
    // A second close, such as runSteps after Finish, does nothing.
    if (m_closed)
        return;
    m_closed = true;
    rs.reset();
    // The cataloguing program keeps the source open until the run's first
    // step is deleted; the reader program lets it go at once.
    if (variant == WizardVariant::Reader)
        conn.reset();
    // Steps are closed last to first, the newest before the ones beneath it.
    for (int i = steps.size() - 1; i >= 0; --i)
        if (steps[i])
            steps[i]->done(QDialog::Rejected);
}

QDialog* createReaderImport(db::Database& db, const QString& operatorName, QWidget* parent) {
    return new Frm_import(WizardVariant::Reader, db, operatorName, parent);
}

QDialog* createCatalogueImport(db::Database& db, const QString& operatorName, QWidget* parent) {
    auto* first = new Frm_import(WizardVariant::Catalogue, db, operatorName, parent);
    ImportWizard& w = first->wizard();
    // The lambda keeps a reference to db, which must outlive the wizard. CVTISBN gets a local copy
    // of the text.
    w.isbn = [&db](const QString& text) {
        QString t = text;
        return isbn::CVTISBN(db, t).value;
    };
    return first;
}

void openReaderImportWizard(db::Database& db, const QString& operatorName, QWidget* parent) {
    // Deleting step 1 here also deletes the wizard it owns.
    std::unique_ptr<QDialog> first(createReaderImport(db, operatorName, parent));
    first->exec();
}

}  // namespace folium::import_forms
