// The data-import wizard in the every-window test: the whole run as the reader
// program starts it (its first step), and the later steps of both variants each
// on a wizard that has come that far with a small spreadsheet table.

#include "readers/forms/frm_convertdata.h"
#include "readers/forms/frm_import.h"
#include "readers/forms/frm_selecttable.h"
#include "readers/forms/frm_setcolums.h"
#include "readers/forms/import_wizard.h"

#include "common/db/guard/procedures.h"
#include "common/forms/testing/window_registry.h"
#include "common/isbn/isbn.h"
#include "common/platform/clock.h"
#include "readers/import/column_map.h"

#include <memory>

namespace folium::import_forms {
namespace {

using ui::testing::WindowContext;

// One sheet of three rows, whatever file is named.
class SheetSource final : public import::ImportSource {
public:
    QStringList tables() override { return {QStringLiteral("读者$")}; }
    import::SourceTable read(const QString& table) override {
        return {table,
                {QStringLiteral("证号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("ISBN")},
                {{QStringLiteral("0000011"), QStringLiteral("赵六"), QStringLiteral("女"), QStringLiteral("7040000001")},
                 {QStringLiteral("0000012"), QStringLiteral("钱七"), QVariant(), QVariant()},
                 {QVariant(), QStringLiteral("孙八"), QStringLiteral("男"), QStringLiteral("7-02-000220-X")}}};
    }
};

enum class Stage { SelectTable, SetColumns, Convert };

// A wizard of the variant, brought up to the stage as the steps before it would.
ImportWizard& wizardAt(WindowContext& c, WizardVariant variant, Stage stage) {
    auto& wizard = c.keep(std::make_shared<ImportWizard>(variant, c.db, c.op.name, nullptr));
    wizard->opener = [](import::SourceKind, const QString&, const import::Credentials&) {
        return std::make_unique<SheetSource>();
    };
    wizard->file = QStringLiteral("读者.xls");
    if (variant == WizardVariant::Catalogue) {
        // As the cataloguing program's first step sets it.
        db::Database& db = c.db;
        wizard->isbn = [&db](const QString& text) {
            QString t = text;
            return isbn::CVTISBN(db, t).value;
        };
    }
    if (stage == Stage::SelectTable) return *wizard;
    wizard->conn = wizard->opener(wizard->kind, wizard->file, {});
    wizard->table = QStringLiteral("读者$");
    wizard->target = variant == WizardVariant::Reader ? QStringLiteral("Reader") : QStringLiteral("Tsm");
    if (stage == Stage::SetColumns) return *wizard;
    wizard->rs = wizard->conn->read(wizard->table);
    wizard->map = import::InitColumnMap(import::targetFromName(wizard->target).value_or(import::ImportTarget::Reader),
                                        platform::clock().today(), c.op.name);
    import::pairByPosition(wizard->map, int(wizard->rs->fields.size()));
    return *wizard;
}

[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("import-wizard"),
    .helpSection = QStringLiteral("jimu"),
    .setUp = [] { isbn::registerIsbnRoutines(db::ProcedureRegistry::instance()); },
    .fixture = {},
    .windows = {
        ui::testing::modalWindow("Frm_import",
                                 [](WindowContext& c) { openReaderImportWizard(c.db, c.op.name, nullptr); }),
        {"Frm_SelectTable",
         [](WindowContext& c) -> QWidget* {
             return new Frm_SelectTable(wizardAt(c, WizardVariant::Reader, Stage::SelectTable));
         }},
        {"Frm_SetColums",
         [](WindowContext& c) -> QWidget* {
             return new Frm_SetColums(wizardAt(c, WizardVariant::Reader, Stage::SetColumns));
         }},
        {"Frm_ConvertData",
         [](WindowContext& c) -> QWidget* {
             return new Frm_ConvertData(wizardAt(c, WizardVariant::Reader, Stage::Convert));
         }},
        {"Frm_SetColums_catalogue",
         [](WindowContext& c) -> QWidget* {
             return new Frm_SetColums(wizardAt(c, WizardVariant::Catalogue, Stage::SetColumns));
         }},
        {"Frm_ConvertData_catalogue",
         [](WindowContext& c) -> QWidget* {
             return new Frm_ConvertData(wizardAt(c, WizardVariant::Catalogue, Stage::Convert));
         }},
    },
});

}  // namespace
}  // namespace folium::import_forms
