// The record commands both editors share: 套录 and 多卷套录 from a hit, 复本,
// 修改 and 取消. Their failures are the editors' to show.

#include "cataloguing/forms/copies_frame.h"
#include "cataloguing/forms/editor_frame.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace folium::catforms {

void EditorFrame::newRecordModes() {
    m_hooks.setBrowseMode();
    m_controls.FraCc->setEnabled(false);
    m_hooks.setEditMode();
    m_controls.commands.CmdMdf->setEnabled(false);
}

bool EditorFrame::EditFromHit(const QString& state) {
    if (!m_hooks.hasHit()) return false;
    m_state.editState = state;
    m_session.curKzh = 0;
    m_controls.copies->ShowCopies(QStringLiteral("0"));
    m_hooks.setEditMode();
    m_controls.FraCc->setEnabled(false);
    return true;
}

void EditorFrame::CmdFb_Click() {
    if (!m_hooks.hasHit()) return;
    m_state.editState = QStringLiteral("fb");
    m_session.curKzh = m_state.fromCatalogue ? m_state.hits.value(0).toInt() : 0;
    m_hooks.setEditMode();
    m_controls.FraCc->setEnabled(false);
    m_controls.copies->Txtsl->setFocus();
}

void EditorFrame::CmdMdf_Click() {
    m_hooks.setEditMode();
    if (m_state.editState.isEmpty()) m_state.editState = QStringLiteral("xg");
}

void EditorFrame::CmdCancel_Click() {
    CopiesFrame& copies = *m_controls.copies;
    m_controls.FraCc->setEnabled(true);
    m_state.chkbk.init();
    if (m_state.hits.isOpen()) {
        // The grid shows the copies without the dropped ones, also when no
        // hit is shown again.
        m_state.copies.cancelBatch();
        copies.hideCopyEditors();
        copies.BandCopies();
        if (m_state.hits.recordCount() > 0) {
            m_state.hits.cancelBatch();
            m_hooks.showHit();
        } else {
            m_hooks.initNewRecord();
            m_hooks.setBrowseMode();
        }
    } else {
        m_hooks.initNewRecord();
        m_hooks.setBrowseMode();
        m_state.copies.cancelBatch();
        copies.BandCopies();
    }
    m_controls.TxtTj->setFocus();
}

}  // namespace folium::catforms
