// The save command of the MARC editor: the record check, then the catalogue
// row and the copies through the save engine; the window shows what it says
// and where it stopped.

#include "frm_mrcedit.h"
#include "common/widgets/notices.h"

#include "cataloguing/catalog_save/record_read_anew.h"
#include "cataloguing/catalog_save/save_command.h"
#include "cataloguing/forms/catalogue_duplicate_check.h"
#include "cataloguing/forms/copies_frame.h"
#include "cataloguing/forms/duplicate_search_panel.h"
#include "common/dialogs/dialogs.h"
#include "cataloguing/marc/held_field_definitions.h"
#include "cataloguing/marc/record_check.h"
#include "common/platform/clock.h"

#include <QPushButton>

namespace folium::catforms {

void frm_MrcEdit::CmdSave_Click() {
    try {
        commitMarcEditors();
        commitCopyEditors();
        const bool blocked = marc::CheckMarc(m_table, platform::clock().now(), *m_prompts);
        ShowMarcGrid();
        if (blocked) return;

        catsave::SaveRequest request;
        request.fromCatalogue = FromCatalogue;
        request.editState = EditState;
        if (hasHit())
            request.hit = catsave::HitRow{m_hits.value(0).toString(), m_hits.value(10).toString(), m_hits.value(11)};
        request.newBarcodes = chkbk.pairs();
        // A catalogued record is rewritten only while it holds what this window read.
        if (FromCatalogue && hasHit()) request.asRead = m_check->panel().currentHit();
        catsave::SaveOutcome out = catsave::SaveCatalogue(m_db, m_session, m_table, m_leader, request, m_copies);
        bool merged = true;
        if (out.stage == catsave::SaveOutcome::RecordChanged && out.recordNow.recordCount() > 0) {
            // Read anew: the operator's changes kept where the other workstation left the rows as read.
            // The record as read and as stored now are named from one reading of each tag's definitions.
            const marc::HeldFieldDefinitions defs(m_defs);
            catsave::RecordAnew anew = catsave::ReadMarcRecordAnew(
                request.asRead, catsave::ColumnsByName(out.recordNow), m_table, m_leader, defs, *m_prompts);
            // A merge that could not be written leaves his table and the record as read.
            merged = anew.writable;
            if (merged) {
                m_table = std::move(anew.table);
                m_leader = anew.leader;
            }
            out.notices.prepend(info(anew.message));
        }
        for (const Notice& n : out.notices) ui::showNotice(n);
        if (out.stage != catsave::SaveOutcome::Saved) m_frame->saveRefused();
        if (out.stage == catsave::SaveOutcome::RecordChanged) {
            if (merged) showRecordNow(out);
            return;
        }
        if (out.stage == catsave::SaveOutcome::CopiesRefused && out.problem) {
            m_copiesFrame->ShowRefusedCopy(out.problem->row, out.problem->column);
            return;
        }
        if (out.stage != catsave::SaveOutcome::Saved) return;

        // The saved row as written is the hit list's row: a later command on
        // the hit acts on that catalogue row, and the next save compares with it.
        FromCatalogue = true;
        EditState = QStringLiteral("xg");
        m_session.curKzh = out.record.kzh.toInt();
        m_hits = std::move(out.record.saved);
        BandHits();
        ShowMarcGrid();
        chkbk.init();
        m_copiesKzh = out.record.kzh;
        BandCopies();
        SetBrowseMode();
    } catch (const std::exception& e) {
        m_frame->saveRefused();
        ui::dialogs().info(QString::fromUtf8(catsave::kSaveError) + folium::describe(e));
    }
}

void frm_MrcEdit::showRecordNow(catsave::SaveOutcome& save) {
    m_hits = std::move(save.recordNow);
    BandHits();
    if (!hasHit()) {  // deleted meanwhile: nothing is left to save against it
        InitNewRecord();
        ShowCopies(QStringLiteral("0"));
        SetBrowseMode();
        return;
    }
    ShowMarcGrid();
    m_copiesFrame->ShowRefusedCopy(save.problem ? save.problem->row : 0, save.problem ? save.problem->column : 1);
}

}  // namespace folium::catforms
