// The MARC editor's copies: its copies frame (how it differs from the simple
// editor's) and the frame's handlers as the editor's own.

#include "frm_mrcedit.h"

#include "cataloguing/forms/copies_frame.h"
#include "common/widgets/notices.h"

namespace folium::catforms {

// The frame holds m_copies, m_copiesKzh, chkbk and m_busy by reference, so the frame and the
// editor see one state.
void frm_MrcEdit::buildCopiesFrame() {
    CopiesFrameOptions options;
    // Read at each call, so SetBrowseMode and SetEditMode take effect at once.
    options.locked = [this] { return CopyGridLocked; };
    options.newCopyPrice = [this] {
        // A price notice is shown, but the price value is still returned to the new copy.
        const auto price = editor::GetJg(m_table);
        if (price.notice) ui::showNotice(*price.notice);
        return price.value;
    };
    m_copiesFrame = new CopiesFrame(*this, m_session, m_db, CopiesState{m_copies, m_copiesKzh, chkbk, m_busy},
                                    std::move(options));
    m_copiesFrame->exposeControls(*this);
}

// Each handler from here on only forwards to the copies frame, so tests can drive the copies
// through the editor.
void frm_MrcEdit::ShowCopies(const QString& kzh) { m_copiesFrame->ShowCopies(kzh); }
void frm_MrcEdit::BandCopies() { m_copiesFrame->BandCopies(); }
void frm_MrcEdit::ShowCopyHead() { m_copiesFrame->ShowCopyHead(); }
void frm_MrcEdit::AddBook(int count) { m_copiesFrame->AddBook(count); }
void frm_MrcEdit::CmbCz_KeyPress() { m_copiesFrame->CmbCz_KeyPress(); }
void frm_MrcEdit::CmdAdd_Click() { m_copiesFrame->CmdAdd_Click(); }
void frm_MrcEdit::commitCopyEditors() { m_copiesFrame->commitCopyEditors(); }
void frm_MrcEdit::TsGrd_Click(int gridRow, int column) { m_copiesFrame->TsGrd_Click(gridRow, column); }
void frm_MrcEdit::TxtEd_LostFocus() { m_copiesFrame->TxtEd_LostFocus(); }
void frm_MrcEdit::CmbEd_LostFocus() { m_copiesFrame->CmbEd_LostFocus(); }
void frm_MrcEdit::CmbEd_KeyPress() { m_copiesFrame->CmbEd_KeyPress(); }
void frm_MrcEdit::TxtEd_FillDown() { m_copiesFrame->TxtEd_FillDown(); }
void frm_MrcEdit::TxtEd_Enter() { m_copiesFrame->TxtEd_Enter(); }

}  // namespace folium::catforms
