#pragma once
// The data-import wizard: four modal steps that share one run's values.
//
//   QDialog* first = createReaderImport(db, operatorName, parent);   // the reader program
//   QDialog* first = createCatalogueImport(db, operatorName, parent); // the cataloguing program
//   first->exec(); delete first;
//
// Step 1 (Frm_import) owns the run. Running it runs the whole wizard: each
// step is shown modally in its turn, one at a time; "下一步(&N)" moves on,
// "上一步(&B)" closes a step and opens the previous one afresh, and
// CloseImportWizard (cancel, finish, the close box) ends the run from any step.

#include "readers/import/column_map.h"
#include "readers/import/conversion.h"
#include "readers/import/open_source.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace folium::db {
class Database;
}

namespace folium::import_forms {

class Frm_import;

// Which program carries the wizard.
enum class WizardVariant { Reader, Catalogue };

class ImportWizard : public QObject {
public:
    ImportWizard(WizardVariant variant, db::Database& db, const QString& operatorName, QObject* parent);

    // The run's values, shared by the steps.
    WizardVariant variant;
    db::Database& db;                 // the library database (gConn)
    QString operatorName;             // gOperatorName
    import::SourceOpener opener;      // how the source is opened (a stand-in in tests)
    std::function<QString(const QString&)> isbn;  // the pool's ISBN conversion

    import::SourceKind kind = import::SourceKind::Excel;  // gImportKind
    QString file;                                          // gImportFile
    QString user;                                          // gImportUser
    QString password;                                      // gImportPassword
    std::unique_ptr<import::ImportSource> conn;            // gImportConn
    std::optional<import::SourceTable> rs;                 // gImportRs
    QString table;                                         // gImportTable
    QString target;                                        // gImportTarget
    import::ColumnMap map;                                 // gColumnMap

    // The category list's entries and the target each gives.
    QString category() const;
    // The steps open now, first to last (for the teardown and for tests).
    QList<QDialog*> steps;

    // Ends the run: releases the source rows (and, in the reader program, the
    // source), and closes every step.
    void CloseImportWizard();
    bool closed() const { return m_closed; }
    void reopen() { m_closed = false; }

private:
    bool m_closed = false;
};

// The first step of a wizard run, ready to exec().
QDialog* createReaderImport(db::Database& db, const QString& operatorName, QWidget* parent = nullptr);
QDialog* createCatalogueImport(db::Database& db, const QString& operatorName, QWidget* parent = nullptr);

// The reader program's menu entry "导入读者资料": runs the wizard modally.
void openReaderImportWizard(db::Database& db, const QString& operatorName, QWidget* parent);

}  // namespace folium::import_forms
