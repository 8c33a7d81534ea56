// The record commands both editors share: 套录 and 多卷套录 from a hit, 复本,
// 修改 and 取消, and the question 关闭 asks after a refused 保存. Their failures
// are the editors' to show.

#include "cataloguing/forms/copies_frame.h"
#include "cataloguing/forms/editor_frame.h"

#include "common/dialogs/dialogs.h"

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
    m_refusedSave = false;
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

QString unsavedOnCloseQuestion() {
    return QStringLiteral("保存没有完成，尚有修改未保存。关闭前先保存这些修改吗？（选“否”将放弃这些修改）");
}

bool EditorFrame::mayClose(const std::function<void()>& save) {
    if (!m_refusedSave) return true;
    if (!ui::dialogs().askYesNo(unsavedOnCloseQuestion(), {}, ui::Icon::Question, ui::Button::Yes)) {
        m_refusedSave = false;
        return true;
    }
    save();
    return !m_refusedSave;
}

}  // namespace folium::catforms
