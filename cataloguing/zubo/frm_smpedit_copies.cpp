// The simple editor's copies: its copies frame (how it differs from the MARC
// editor's) and the frame's handlers as the editor's own.

#include "cataloguing/zubo/frm_smpedit.h"

#include "cataloguing/forms/copies_frame.h"

namespace folium::zubo {

void frm_SmpEdit::buildCopiesFrame() {
    catforms::CopiesFrameOptions options;
    options.cellClick = {"TXTED:"};
    options.textCommit = {"TXTED LOST:"};
    options.listCommit = {"CMBCZ ERROR:"};
    options.locationEnter = {"CMBCZ ERROR:"};
    options.listNoticePrefix = "CMBCZ ERROR:";
    // A text cell emptied by the operator is stored as empty.
    options.storeEmptyText = true;
    // Redrawing the copies opens no cell editor.
    options.openCellAfterBand = false;
    options.deleteIcon = ui::Icon::Question;
    // The copies grid locks with Browsing, so SetBrowseMode and SetEditMode lock and unlock it as
    // well.
    options.locked = [this] { return Browsing; };
    // A new copy takes GetJg's price: the template's price row, or the record's price when that
    // row does not parse.
    options.newCopyPrice = [this] { return GetJg(); };
    // The frame is given m_busy, the same flag the template editors set during a commit.
    m_copiesFrame = new catforms::CopiesFrame(*this, m_session, m_db,
                                              catforms::CopiesState{m_copies, m_copiesKzh, chkbk, m_busy},
                                              std::move(options));
    m_copiesFrame->exposeControls(*this);
}

// These forward to the copies frame so that the editor's handlers and its tests drive the frame
// through the editor.
void frm_SmpEdit::ShowCopies(const QString& kzh) { m_copiesFrame->ShowCopies(kzh); }
void frm_SmpEdit::BandCopies() { m_copiesFrame->BandCopies(); }
void frm_SmpEdit::ShowCopyHead() { m_copiesFrame->ShowCopyHead(); }
void frm_SmpEdit::AddBook(int count) { m_copiesFrame->AddBook(count); }
void frm_SmpEdit::CmbCz_KeyPress() { m_copiesFrame->CmbCz_KeyPress(); }
void frm_SmpEdit::CmdAdd_Click() { m_copiesFrame->CmdAdd_Click(); }
void frm_SmpEdit::commitCopyEditors() { m_copiesFrame->commitCopyEditors(); }
void frm_SmpEdit::hideCopyEditors() { m_copiesFrame->hideCopyEditors(); }
void frm_SmpEdit::TsGrd_Click(int gridRow, int column) { m_copiesFrame->TsGrd_Click(gridRow, column); }
void frm_SmpEdit::TxtEd_LostFocus() { m_copiesFrame->TxtEd_LostFocus(); }
void frm_SmpEdit::CmbEd_LostFocus() { m_copiesFrame->CmbEd_LostFocus(); }
void frm_SmpEdit::TxtEd_FillDown() { m_copiesFrame->TxtEd_FillDown(); }

}  // namespace folium::zubo
