// frm_MrcTools: the MARC field grid (cataloguing/forms/marc_field_grid.h)
// as the file editor has it: the record's checks and defaults, unpacking and
// field names are the MARC tools' own.

#include "frm_mrctools.h"

#include "marcbatch/records/file_record_check.h"
#include "marcbatch/records/unpack_record.h"

#include "cataloguing/forms/marc_field_grid.h"
#include "cataloguing/marc/addable_fields.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/db/database.h"
#include "common/platform/clock.h"

namespace folium::quillset {

// Sets up the shared MarcFieldGrid with this window's look and its hooks, which route grid events
// back to m_table, m_leader, the field definitions and the prompts. It must run before
// ShowMarcGrid or any of the click handlers below, because they all call through m_grid, which is
// null until this runs.
void frm_MrcTools::buildGrid() {
    catforms::MarcGridOptions options;
    options.look.geometry = QRect(2, 2, 556, 534);
    options.look.textStyle = QStringLiteral("QLineEdit { background: #C0C0FF; color: #0000FF; }");
    options.look.listStyle = QStringLiteral("QComboBox { background: #C0C0FF; color: #0000FF; }");
    options.look.listLineEditEvents = false;
    options.headers = {QStringLiteral("字   段"), QStringLiteral("子字段"), QStringLiteral("数    据")};
    options.widths = catforms::MarcGridOptions::Widths::Fixed;
    options.fixedWidths[0] = 140;
    options.fixedWidths[1] = 110;
    options.leastRowHeight = 25;
    options.wordWrap = true;
    options.gridTip = QStringLiteral("点击右键显示操作菜单");
    options.spanEqualCaptions = true;
    options.guardRows = false;
    options.sortValueLists = true;
    options.trimCommits = false;
    options.altUpMovesList = true;
    options.ctrlFPicksClass = false;
    options.shortcutsOnWindow = true;
    options.addListIndent = 4;
    options.addListSize = QSize(260, 180);
    options.addListAlwaysBelow = true;
    catforms::MarcGridHooks hooks;
    // Any edit in the grid marks the record modified. The list reads that flag when the operator
    // moves to another record, to decide whether to ask about storing it back.
    hooks.changed = [this] { RecordModified = true; };
    hooks.candidates = [this](int r, bool fieldColumn) {
        return marc::ListAddableFields(m_table, r, fieldColumn, m_defs, prompts());
    };
    // The rows are named again from the definitions only after an insert in the subfield column.
    // An insert in the field column leaves the row names as they are.
    hooks.inserted = [this](bool fieldColumn) {
        if (!fieldColumn) marcbatch::NameRows(m_table, m_defs);
    };
    hooks.useDialogs(this, m_db);
    // Defaults are filled in first, stamped with the current time. The record is then marked
    // modified, since the defaults may have changed the table, and only then is it checked.
    hooks.checkRecord = [this] {
        marcbatch::SetFileDefaults(m_table, platform::clock().now(), prompts());
        RecordModified = true;
        marcbatch::CheckFileRecord(m_table, prompts());
    };
    // On a failed unpack, the refusal text goes back to the grid and the rows are not renamed. On
    // success the rows are named and an empty string means no refusal.
    hooks.reload = [this](const QString& text) {
        const marcbatch::UnpackResult r = marcbatch::UnpackRecord(text, m_table, m_leader);
        if (!r.ok()) return r.refused;
        marcbatch::NameRows(m_table, m_defs);
        return QString();
    };
    m_grid = new catforms::MarcFieldGrid(this, m_table, m_leader, m_db, options, std::move(hooks));
    m_grid->exposeControls(*this);
}

void frm_MrcTools::ShowMarcGrid() { m_grid->show(); }
// The grid is called with row + 1, so a row 0 from the caller reaches it as row 1.
void frm_MrcTools::MrcGrd_Click(int row, int column) { m_grid->click(row + 1, column); }
void frm_MrcTools::commitEditors() { m_grid->commitEditors(); }
// The two flags reach listAddable in the opposite order, insertMode first.
void frm_MrcTools::openAddable(bool fieldColumn, bool insertMode) { m_grid->listAddable(insertMode, fieldColumn); }
void frm_MrcTools::mrclst_Click(int index) { m_grid->choose(index); }
void frm_MrcTools::delfld_Click() { m_grid->deleteField(); }
void frm_MrcTools::delsub_Click() { m_grid->deleteSubfield(); }
void frm_MrcTools::insflag_Click() { m_grid->editIndicators(); }
void frm_MrcTools::EditHead_Click() { m_grid->editLeader(); }
void frm_MrcTools::MarcJY_Click() { m_grid->checkRecord(); }
void frm_MrcTools::ViewMarc_Click() { m_grid->viewRecord(); }
void frm_MrcTools::fzfl_Click() { m_grid->pickClass(); }
void frm_MrcTools::scpy_Click() { m_grid->makePinyin(); }

}  // namespace folium::quillset
