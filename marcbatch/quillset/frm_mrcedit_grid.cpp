// frm_MrcEdit: the MARC field grid (cataloguing/forms/marc_field_grid.h)
// with what hit editing adds to it, and saving the edited record back into
// its hit row.

#include "frm_mrcedit.h"

#include "marcbatch/online/hit_defaults.h"
#include "marcbatch/pool/marc_to_row.h"

#include "cataloguing/editor/field_grid.h"
#include "cataloguing/editor/isbn_check.h"
#include "cataloguing/forms/marc_field_grid.h"
#include "cataloguing/marc/record_check.h"
#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/isbn/isbn.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/notices.h"

#include <QAction>

namespace folium::quillset {

// Builds the field grid over this window's own m_table and m_leader, so whatever ShowHitRecord
// loads into them is what the grid draws. The hooks are lambdas read at call time: flipping
// browsing in SetBrowseMode or SetEditMode locks or unlocks editing and the pop-up menus without
// rebuilding the grid.
void frm_MrcEdit::buildMarcGrid() {
    catforms::MarcGridOptions options;
    options.look.geometry = QRect(0, 0, 6735 / 15, 7560 / 15);
    options.look.textStyle = QStringLiteral("QLineEdit { background: #C0E0FF; color: #0000FF; }");
    options.widths = catforms::MarcGridOptions::Widths::ToContents;
    options.listCommitsOnLeaving = false;
    catforms::MarcGridHooks hooks;
    hooks.locked = [this] { return browsing; };
    hooks.menusLocked = [this] { return browsing; };
    // r is a table row. For a non-empty 010$a value, isbnLeft rewrites the text in place before
    // the grid stores it.
    hooks.committing = [this](int r, QString& text) {
        const marc::MarcRow& row = m_table.row(r);
        // an ISBN found wrong is stored as typed too
        if (editor::IsSubfield(row, "010", "a") && !text.isEmpty()) isbnLeft(text);
        return false;
    };
    // A typed value is keyed by the row's tag, its subfield code and the text.
    hooks.typed = [](const marc::MarcRow& row, const QString& t) { return marcbatch::CellKey(row.tag, row.code, t); };
    // The fields and subfields offered for row r come from the database field definitions, so the
    // list depends on where the cursor stands.
    hooks.candidates = [this](int r, bool fieldColumn) {
        return marc::ListAddableFields(m_table, r, fieldColumn, m_defs, *m_prompts);
    };
    hooks.useDialogs(this, m_db);
    // Hit defaults are stamped before the check so that CheckMarc judges the completed record.
    // CmdSave_Click uses the same order.
    hooks.checkRecord = [this] {
        marcbatch::SetHitDefaults(m_table, platform::clock().now(), *m_prompts);
        marc::CheckMarc(m_table, platform::clock().now(), *m_prompts);
    };
    m_grid = new catforms::MarcFieldGrid(this, m_table, m_leader, m_db, options, std::move(hooks));
    // fzfl and scpy are set only after this call, which hands the grid's controls to this window's
    // members.
    m_grid->exposeControls(*this);
    fzfl->setEnabled(false);
    scpy->setEnabled(false);
}

// These wrappers keep the handler names that the tests drive, and each passes straight to the
// MarcFieldGrid.
void frm_MrcEdit::ShowMarcGrid() { m_grid->show(); }
int frm_MrcEdit::marcGridRow() const { return m_grid->currentRow(); }
void frm_MrcEdit::setMarcCell(int gridRow, int column) { m_grid->setCurrent(gridRow, column); }
void frm_MrcEdit::commitMarcEditors() { m_grid->commitEditors(); }
void frm_MrcEdit::MrcGrd_Click(int gridRow, int column) { m_grid->click(gridRow, column); }
void frm_MrcEdit::Vlst_LostFocus() { m_grid->commitList(); }
void frm_MrcEdit::Vtxt_LostFocus() { m_grid->commitText(); }

// Leaving 010$a: a 13-digit ISBN hyphenated, the ISBN checked, and the
// publisher and place of a known prefix put into 210$c and 210$a.
void frm_MrcEdit::isbnLeft(QString& text) {
    // The converted value replaces text before the check, so a failed check leaves the converted
    // form in the cell, not the original.
    const auto converted = isbn::CVT_ISBN(m_db, text);
    if (converted.notice) ui::showNotice(*converted.notice);
    text = converted.value;
    // The check runs on a copy, so nothing isbn_check does to its argument reaches the stored
    // text. The publisher prefix is taken from that copy.
    QString checked = text;
    if (!editor::isbn_check(checked)) {
        ui::dialogs().info(QString::fromUtf8(editor::kIsbnWrong));
        return;
    }
    try {
        // When the prefix has no known publisher, a notice is shown and 210 is left as it is.
        const auto found = editor::FindPublisher(m_db, editor::PublisherPrefix(checked));
        if (!found) {
            ui::dialogs().info(QString::fromUtf8(editor::kPublisherUnknown));
            return;
        }
        // The grid redraws from what ApplyPublisher reports after it writes the place and
        // publisher into m_table.
        m_grid->redrawData(editor::ApplyPublisher(m_table, *found));
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Get Publish Error:") + folium::describe(e));
    }
}

// ---- pop-up menu commands ----------------------------------------------------------

void frm_MrcEdit::ListAddable(bool insertMode, bool fieldColumn) { m_grid->listAddable(insertMode, fieldColumn); }
void frm_MrcEdit::mrclst_Click(int index) { m_grid->choose(index); }
void frm_MrcEdit::delfld_Click() { m_grid->deleteField(); }
void frm_MrcEdit::delsub_Click() { m_grid->deleteSubfield(); }
void frm_MrcEdit::insflag_Click() { m_grid->editIndicators(); }
void frm_MrcEdit::EditHead_Click() { m_grid->editLeader(); }
void frm_MrcEdit::MarcJY_Click() { m_grid->checkRecord(); }
void frm_MrcEdit::ViewMarc_Click() { m_grid->viewRecord(); }
// fzfl and scpy start disabled in buildMarcGrid.
void frm_MrcEdit::fzfl_Click() { m_grid->pickClass(); }
void frm_MrcEdit::scpy_Click() { m_grid->makePinyin(); }

// ---- saving -------------------------------------------------------------------------

void frm_MrcEdit::CmdSave_Click() {
    // Saving writes only to the current hit row of m_hits. The pool is written only by the batch
    // store.
    try {
        // Open editors are committed first so that a value still being typed is in m_table before
        // the record is built.
        commitMarcEditors();
        // This needs an open recordset positioned on a real row. The throw is caught below and
        // shown as a message.
        if (!m_hits.isOpen() || m_hits.position() < 0 || m_hits.position() >= m_hits.recordCount())
            throw std::runtime_error("没有当前记录");
        const QDateTime now = platform::clock().now();
        marcbatch::SetHitDefaults(m_table, now, *m_prompts);
        // When CheckMarc reports a problem, the save stops: the hit row is untouched and the
        // window stays in edit mode.
        if (marc::CheckMarc(m_table, now, *m_prompts)) return;
        const QString record = m_table.MakeMarcRecord(m_leader);
        m_hits.setValue(QStringLiteral("marc"), record);
        // MarcToRow re-derives the row's other columns from the marc text just stored, so the hit
        // list and the record agree.
        for (const Notice& n : marcbatch::MarcToRow(m_hits.value(QStringLiteral("marc")).toString(), m_hits,
                                                    m_session.operatorName))
            ui::showNotice(n);
        // The window returns to browse mode only after a successful save. Any exception leaves
        // editing open.
        SetBrowseMode();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("保存书目错误：") + folium::describe(e));
    }
}

}  // namespace folium::quillset
