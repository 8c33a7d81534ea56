// 保存 and 删除 of the simple editor: the values through the simple save
// (the record row, then the copies), and the deletion of a record or of a
// pending copy.

#include "cataloguing/zubo/frm_smpedit.h"

#include "cataloguing/forms/catalogue_duplicate_check.h"
#include "cataloguing/forms/copies_frame.h"
#include "cataloguing/forms/duplicate_search_panel.h"
#include "cataloguing/catalog_save/record_deletion.h"
#include "cataloguing/simple/simple_save.h"
#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/notices.h"

#include <QPushButton>

namespace folium::zubo {

void frm_SmpEdit::CmdSave_Click() {
    try {
        commitTemplateEditors();
        commitCopyEditors();
        simple::SimpleSaveRequest request;
        request.fromCatalogue = FromCatalogue;
        request.editState = EditState;
        request.hitKzh = hasHit() ? m_hits.value(0).toString() : QString();
        request.recordLoaded = m_recordLoaded;
        request.newBarcodes = chkbk.pairs();
        // A catalogued record is rewritten only while it holds what this window read.
        if (FromCatalogue && hasHit()) request.asRead = m_check->panel().currentHit();
        simple::SimpleSaveOutcome out = simple::SaveSimpleRecord(
            m_db, m_session, m_template, m_table, m_leader, request, m_copies, *m_prompts, platform::clock().now());
        for (const Notice& n : out.save.notices) ui::showNotice(n);
        if (out.requiredRow >= 0) {
            openRow(out.requiredRow);
            return;
        }
        if (!out.checkStopped && out.requiredRow < 0 && out.save.stage != catsave::SaveOutcome::Saved)
            m_frame->saveRefused();
        if (out.save.stage == catsave::SaveOutcome::RecordChanged) {
            showRecordNow(out.save);
            return;
        }
        if (out.save.stage == catsave::SaveOutcome::CopiesRefused && out.save.problem) {
            m_copiesFrame->ShowRefusedCopy(out.save.problem->row, out.save.problem->column);
            return;
        }
        if (out.save.stage != catsave::SaveOutcome::Saved) return;

        // The saved row as written is the hit list's row: the next save
        // updates it, and compares with it.
        m_recordLoaded = true;
        FromCatalogue = true;
        EditState = QStringLiteral("xg");
        m_session.curKzh = out.save.record.kzh.toInt();
        m_hits = std::move(out.save.record.saved);
        BandHits();
        ShowMarcGrid();
        chkbk.init();
        ShowCopies(out.save.record.kzh);
        SetBrowseMode();
    } catch (const std::exception& e) {
        m_frame->saveRefused();
        ui::dialogs().info(QString::fromUtf8(catsave::kSaveError) + folium::describe(e));
    }
}

void frm_SmpEdit::showRecordNow(catsave::SaveOutcome& save) {
    m_hits = std::move(save.recordNow);
    BandHits();
    if (!hasHit()) {  // deleted meanwhile: nothing is left to save against it
        showNoRecord();
        return;
    }
    // The record as stored now, with the values the save kept of the operator's.
    const simple::FieldTemplate kept = m_template;
    ShowHitRecord();
    m_template = kept;
    ShowMarcGrid();
    m_copiesFrame->ShowRefusedCopy(save.problem ? save.problem->row : 0, save.problem ? save.problem->column : 1);
}

void frm_SmpEdit::showNoRecord() {
    m_table.clear();
    m_recordLoaded = false;
    InitNewRecord();
    ShowCopies(QStringLiteral("0"));
    SetBrowseMode();
}

void frm_SmpEdit::CmdDel_Click() {
    try {
        if (!hasHit()) return;
        hideCopyEditors();
        if (!m_copies.isOpen() || m_copies.recordCount() == 0 || Browsing) {
            // A new record being edited is not the listed hit.
            const bool newRecord = !Browsing && (EditState == u"xs" || EditState == u"tl" || EditState == u"dj");
            if (newRecord) return;
            if (FromCatalogue) {
                const int held = catsave::CopiesOfRecord(m_db, m_hits.value(0).toString());
                if (held > 0) {
                    ui::dialogs().info(catsave::HasCopiesMessage(m_hits.value(1).toString(), held));
                    return;
                }
            }
            if (!ui::dialogs().askYesNo(QStringLiteral("您确认要删除这条书目吗？"), {}, ui::Icon::Question,
                                        ui::Button::Yes))
                return;
            // Counted again with the deletion: copies added while the question was up refuse it.
            if (const std::optional<Notice> refused = catsave::DeleteHitRecord(m_db, m_hits, FromCatalogue)) {
                ui::showNotice(*refused);
                return;
            }
            BandHits();
            showNoRecord();
            return;
        }
        m_copiesFrame->DeleteCurrentCopy();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("CmdDel Error:") + folium::describe(e));
    }
}

}  // namespace folium::zubo
