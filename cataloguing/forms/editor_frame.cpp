// The command frame and the controls of the two modes.

#include "cataloguing/forms/editor_frame.h"

#include "cataloguing/forms/copies_frame.h"
#include "cataloguing/forms/form_button.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace folium::catforms {

namespace {

// Window measures are given in twips; 15 twips make a pixel.
QPushButton* frameButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
    // Built by commandButton, then placed in pixels. Each twip measure is divided by 15, so a left
    // of 1110 twips gives 74 px. Every frame button is 495 twips (33 px) high.
    QPushButton* b = commandButton(parent, name, caption);
    b->setGeometry(left / 15, top / 15, width / 15, 495 / 15);
    return b;
}

// A null name means the editor has no such button, and nullptr is stored. Otherwise the button
// sits in a fourth column at 3090 twips (206 px), right of the 2100-twip column.
QPushButton* extraButton(QWidget* parent, const ExtraButton& b, int top) {
    return b.name ? frameButton(parent, b.name, b.caption, 3090, top, b.width) : nullptr;
}

}  // namespace

QFont editorFrameFont() {
    QFont small(QStringLiteral("宋体"));
    small.setPointSize(9);
    return small;
}

// Returned by value so takeCommands can copy the pointers into the editor. The frame sits at 6780,
// 6270 twips (452, 418 px) and measures 313 by 89 px.
CommandButtons buildCommandFrame(QWidget* form, ExtraButton top, ExtraButton bottom) {
    CommandButtons c;
    c.FraCmd = new QGroupBox(QStringLiteral("操  作"), form);
    c.FraCmd->setObjectName(QStringLiteral("FraCmd"));
    c.FraCmd->setFont(editorFrameFont());
    c.FraCmd->setGeometry(6780 / 15, 6270 / 15, 4695 / 15, 1335 / 15);
    c.CmdAdd = frameButton(c.FraCmd, "CmdAdd", "增加(&A)", 120, 240, 975);
    c.CmdMdf = frameButton(c.FraCmd, "CmdMdf", "修改(&M)", 1110, 240, 975);
    c.CmdDel = frameButton(c.FraCmd, "CmdDel", "删除(&D)", 2100, 240, 975);
    c.top = extraButton(c.FraCmd, top, 240);
    c.CmdSave = frameButton(c.FraCmd, "CmdSave", "保存(&S)", 120, 780, 975);
    c.CmdCancel = frameButton(c.FraCmd, "CmdCancel", "取消(&C)", 1110, 780, 975);
    c.CmdClose = frameButton(c.FraCmd, "CmdClose", "关闭(&X)", 2100, 780, 975);
    c.bottom = extraButton(c.FraCmd, bottom, 780);
    // 关闭 and the extras stay enabled; editControls turns the others on.
    for (QPushButton* b : {c.CmdAdd, c.CmdMdf, c.CmdDel, c.CmdSave, c.CmdCancel}) b->setEnabled(false);
    return c;
}

EditorFrame::EditorFrame(cat::CatalogueSession& session, State state, Controls controls, Hooks hooks)
    : m_session(session), m_state(state), m_controls(controls), m_hooks(std::move(hooks)) {}

void EditorFrame::browseControls() {
    m_refusedSave = false;
    const Controls& c = m_controls;
    const CommandButtons& cmd = c.commands;
    c.FraCc->setEnabled(true);
    // Every pointer in this list is dereferenced, so all four hit commands must exist. 新书 alone
    // stays usable, for starting a new record.
    for (QPushButton* b : {c.CmdDj, c.CmdTl, c.CmdFb, cmd.CmdAdd, cmd.CmdDel, cmd.CmdMdf, cmd.CmdSave, cmd.CmdCancel})
        b->setEnabled(false);
    c.CmdXs->setEnabled(true);
    c.copies->CmbCz->setEnabled(false);
    c.copies->hideCopyEditors();
    c.TxtTj->setFocus();
}

void EditorFrame::editControls() {
    const Controls& c = m_controls;
    const CommandButtons& cmd = c.commands;
    // The search frame is off while editing, so no search or hit click can replace the record
    // being edited. Unlike browseControls, this leaves m_refusedSave as it is.
    c.FraCc->setEnabled(false);
    for (QPushButton* b : {c.CmdDj, c.CmdTl, c.CmdFb, cmd.CmdMdf}) b->setEnabled(false);
    for (QPushButton* b : {c.CmdXs, cmd.CmdAdd, cmd.CmdDel, cmd.CmdSave, cmd.CmdCancel}) b->setEnabled(true);
    c.copies->CmbCz->setEnabled(true);
}

}  // namespace folium::catforms
