#pragma once
// What the two cataloguing editors' windows (the MARC editor and the simple
// editor) share around their own record grids: the command frame "操  作",
// the controls the browse and edit modes set, and the record commands
// 复本, 套录 and 多卷套录 from a hit, 修改 and 取消. Each editor adds its own
// steps through the hooks and around the calls.

#include "cataloguing/editor/copies.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/db/guard/recordset.h"

#include <QFont>
#include <QPushButton>
#include <QString>

#include <functional>

class QGroupBox;
class QLineEdit;
class QWidget;

namespace folium::catforms {

class CopiesFrame;

// 宋体 9, the font of the editors' frames.
QFont editorFrameFont();

// A button of the command frame that one editor has and the other not.
struct ExtraButton {
    const char* name = nullptr;  // none when null
    const char* caption = nullptr;
    int width = 0;  // twips
};

struct CommandButtons {
    QGroupBox* FraCmd = nullptr;
    QPushButton *CmdAdd = nullptr, *CmdMdf = nullptr, *CmdDel = nullptr, *CmdSave = nullptr,
                *CmdCancel = nullptr, *CmdClose = nullptr;
    QPushButton *top = nullptr, *bottom = nullptr;  // the extras
};

// The frame "操  作" at the bottom right of `form`: 增加 修改 删除 and `top` in
// the upper row, 保存 取消 关闭 and `bottom` in the lower one, created in that
// order (their tab order); 增加, 修改, 删除, 保存 and 取消 disabled.
CommandButtons buildCommandFrame(QWidget* form, ExtraButton top, ExtraButton bottom = {});

// Points the editor's command members at the frame's buttons and connects the
// commands both editors have to the editor's handlers of the same names; the
// editor connects 关闭 and its extras itself.
template <class Editor>
void takeCommands(Editor& e, const CommandButtons& c) {
    e.FraCmd = c.FraCmd;
    e.CmdAdd = c.CmdAdd;
    e.CmdMdf = c.CmdMdf;
    e.CmdDel = c.CmdDel;
    e.CmdSave = c.CmdSave;
    e.CmdCancel = c.CmdCancel;
    e.CmdClose = c.CmdClose;
    QObject::connect(c.CmdAdd, &QPushButton::clicked, &e, &Editor::CmdAdd_Click);
    QObject::connect(c.CmdMdf, &QPushButton::clicked, &e, &Editor::CmdMdf_Click);
    QObject::connect(c.CmdDel, &QPushButton::clicked, &e, &Editor::CmdDel_Click);
    QObject::connect(c.CmdSave, &QPushButton::clicked, &e, &Editor::CmdSave_Click);
    QObject::connect(c.CmdCancel, &QPushButton::clicked, &e, &Editor::CmdCancel_Click);
}

class EditorFrame {
public:
    struct Controls {
        QGroupBox* FraCc;  // the search frame
        QLineEdit* TxtTj;
        QPushButton *CmdDj, *CmdTl, *CmdFb, *CmdXs;
        CommandButtons commands;
        CopiesFrame* copies;
    };
    // The editor's own routines the commands call.
    struct Hooks {
        std::function<bool()> hasHit;
        std::function<void()> showHit;  // the hit click on the current hit
        std::function<void()> initNewRecord;
        std::function<void()> setBrowseMode;
        std::function<void()> setEditMode;
    };
    struct State {
        QString& editState;
        const bool& fromCatalogue;
        db::Recordset& hits;
        db::Recordset& copies;
        editor::NewBarcodes& chkbk;
    };

    EditorFrame(cat::CatalogueSession& session, State state, Controls controls, Hooks hooks);

    // The controls both modes set; the editor sets its own flags and buttons.
    void browseControls();
    void editControls();
    // A new record's modes: browse mode, the search frame disabled, edit
    // mode, 修改 disabled.
    void newRecordModes();

    // 套录 ("tl") and 多卷套录 ("dj"): a new record from the listed hit, in
    // `state`, without copies. False without a hit.
    bool EditFromHit(const QString& state);
    void CmdFb_Click();   // 复本
    void CmdMdf_Click();  // 修改: edit mode, "xg" unless a state is in force
    void CmdCancel_Click();

    // A 保存 that wrote nothing and left the operator's changes pending (a refusal of
    // the record or of a copy, a failure): 关闭 asks before it drops them. Browse mode
    // and 取消 forget it.
    void saveRefused() { m_refusedSave = true; }
    // 关闭 (the button or the window's close box): after a refused 保存 it asks
    // whether to store the changes first (`save`; the window closes only once they are
    // stored) or to drop them; true when the window may close. Otherwise it closes
    // without a question.
    bool mayClose(const std::function<void()>& save);

private:
    cat::CatalogueSession& m_session;
    State m_state;
    Controls m_controls;
    Hooks m_hooks;
    bool m_refusedSave = false;
};

// "保存没有完成，尚有修改未保存。关闭前先保存这些修改吗？（选“否”将放弃这些修改）"
QString unsavedOnCloseQuestion();

}  // namespace folium::catforms
