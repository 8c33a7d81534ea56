/*
 * Builds and runs the MARC cataloguing window. The constructor lays out the field grid, the
 * duplicate-check frame, the copies frame and the command buttons, then hands mode switching and
 * hit editing to an EditorFrame, which calls back into the form through its hooks. Form_Load reads
 * the parameters, loads the default template into the field table and shows it. Most record
 * commands wrap an EditorFrame call in try/catch, so an error becomes a message instead of leaving
 * a Qt slot. Operator templates are stored and loaded under the session's userId.
 */
#include "frm_mrcedit.h"

#include "form_button.h"
#include "cataloguing/forms/catalogue_duplicate_check.h"
#include "cataloguing/forms/copies_frame.h"
#include "cataloguing/forms/dialog_prompts.h"
#include "cataloguing/forms/editor_frame.h"
#include "cataloguing/catalog_save/record_deletion.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "cataloguing/editor/duplicate_search.h"
#include "cataloguing/editor/hit_record.h"
#include "cataloguing/editor/user_template.h"
#include "cataloguing/routines/operator_settings.h"
#include "cataloguing/routines/para_lists.h"
#include "cataloguing/marc/field_memo.h"
#include "cataloguing/marc/record_defaults.h"
#include "common/platform/clock.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/grow_layout.h"

#include <QAction>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace folium::catforms {

namespace {

// Window measures are given in twips; 15 twips make a pixel.
QRect twips(int left, int top, int width, int height) {
    // Integer division truncates: the opening width of 11505 twips gives 767 pixels and the height
    // of 7620 gives 508.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

}  // namespace

// The record routines' questions and messages go through the dialogs seam;
// a changed table is shown at once.
class frm_MrcEdit::Prompts : public DialogPrompts {
public:
    explicit Prompts(frm_MrcEdit& form) : form_(form) {}
    void tableChanged() override { form_.ShowMarcGrid(); }

private:
    // Not owned: the form holds this object through m_prompts, so the form outlives it.
    frm_MrcEdit& form_;
};

// The flags give a title bar with only the maximise and close buttons. m_prompts is built from
// *this before the body runs, so Form_Load can already pass it to the template loader.
frm_MrcEdit::frm_MrcEdit(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      m_session(session), m_db(db), m_defs(db), m_prompts(std::make_unique<Prompts>(*this)) {
    setObjectName(QStringLiteral("frm_MrcEdit"));
    setWindowTitle(QStringLiteral("Marc编目"));
    buildWindow();
    Form_Load();
}

frm_MrcEdit::~frm_MrcEdit() = default;

void frm_MrcEdit::buildWindow() {
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(12);
    setFont(font);
    // Opens at its first size; it may grow (never shrink below it) and be
    // maximised, the grids growing with it.
    resize(twips(0, 0, 11505, 7620).size());
    // The minimum is the opening size, 767 by 508 pixels, so the window can grow but never shrink
    // below it.
    setMinimumSize(size());
    buildMarcGrid();
    buildSearchFrame();
    // The copies frame must exist before buildCommandFrame, which hands it CmdAdd, CmdDel and
    // CmdSave.
    buildCopiesFrame();
    buildCommandFrame();
    // Runs after every frame is built, because it places the widgets those builders created.
    buildGrowth();
    // EditorFrame holds EditState, FromCatalogue, m_hits, m_copies and chkbk by reference, so its
    // mode changes are seen directly by the form's own handlers.
    m_frame = std::make_unique<EditorFrame>(
        m_session, EditorFrame::State{EditState, FromCatalogue, m_hits, m_copies, chkbk},
        EditorFrame::Controls{FraCc, TxtTj, CmdDj, CmdTl, CmdFb, CmdXs, m_commands, m_copiesFrame},
        EditorFrame::Hooks{.hasHit = [this] { return hasHit(); },
                           .showHit = [this] { BibGrd_Click(); },
                           .initNewRecord = [this] { InitNewRecord(); },
                           .setBrowseMode = [this] { SetBrowseMode(); },
                           .setEditMode = [this] { SetEditMode(); }});
}

void frm_MrcEdit::buildGrowth() {
    using ui::Growth;
    // Of the width gained, the field grid takes a little more than half and the
    // frames on the right the rest; of the height, the two upper frames share
    // it and the command frame stays at the bottom.
    constexpr double left = 0.55, right = 1 - left;
    // Example: if the window gains 200 pixels of width and 100 of height, MrcGrd widens by 110 and
    // heightens by 100. The right-hand frames move right by 110 and widen by 90. FraCc heightens
    // by 50, FraBook moves down 50 and heightens by 50, and FraCmd moves down 100.
    auto* window = new ui::GrowLayout(this);
    window->add(MrcGrd, Growth{.grow = {left, 1}});
    window->add(FraCc, Growth{.move = {left, 0}, .grow = {right, 0.5}});
    window->add(FraBook, Growth{.move = {left, 0.5}, .grow = {right, 0.5}});
    window->add(FraCmd, Growth{.move = {left, 1}, .grow = {right, 0}});

    auto* search = new ui::GrowLayout(FraCc);
    search->add(TxtTj, Growth{.grow = {1, 0}});
    search->add(CmdCc, Growth{.move = {1, 0}});
    search->add(BibGrd, Growth{.grow = {1, 1}});
    // Buttons are spread by i/(n-1), so the four hit buttons move by 0, 1/3, 2/3 and all of the
    // frame's width gain. With a gain of 90 pixels they move by 0, 30, 60 and 90.
    const QList<QPushButton*> hitButtons{CmdDj, CmdTl, CmdFb, CmdXs};
    for (int i = 0; i < hitButtons.size(); ++i)
        search->add(hitButtons[i], Growth{.move = {double(i) / (hitButtons.size() - 1), 1}});

    auto* copies = new ui::GrowLayout(FraBook);
    copies->add(TsGrd, Growth{.grow = {1, 1}});

    auto* commands = new ui::GrowLayout(FraCmd);
    // Both rows move only sideways inside FraCmd, using the same spreading; their downward move
    // comes from FraCmd itself.
    const QList<QPushButton*> rows[2] = {{CmdAdd, CmdMdf, CmdDel, CmdMout}, {CmdSave, CmdCancel, CmdClose, CmdMin}};
    for (const QList<QPushButton*>& row : rows)
        for (int i = 0; i < row.size(); ++i) commands->add(row[i], Growth{.move = {double(i) / (row.size() - 1), 0}});
}

void frm_MrcEdit::buildSearchFrame() {
    CheckSteps steps;
    steps.statement = [this](const QString& table, const QString& key, const QString& text, int maxRnt,
                             const QDate& today) {
        // The database kind goes into the statement builder, so the duplicate search SQL is built
        // for the connection in use.
        return editor::BuildSearchSql(table, key, text, maxRnt, today, m_db.kind());
    };
    // The check fills m_hits, the same recordset that the EditorFrame and CmdDel read.
    m_check = carryDuplicateCheck(*this, m_db, m_session, m_hits, PanelLayout{}, std::move(steps));
}

void frm_MrcEdit::buildCommandFrame() {
    // Adds the two template buttons to the shared command frame. takeCommands runs before the
    // button fields are read on the following lines.
    m_commands = catforms::buildCommandFrame(this, {"CmdMout", "存为模板(&G)", 1185}, {"CmdMin", "载入模板(&Z)", 1185});
    takeCommands(*this, m_commands);
    CmdMout = m_commands.top;
    CmdMin = m_commands.bottom;
    m_copiesFrame->setCommandButtons(CmdAdd, CmdDel, CmdSave);

    // Only the two template buttons and Close are connected here.
    connect(CmdMout, &QPushButton::clicked, this, &frm_MrcEdit::CmdMout_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frm_MrcEdit::CmdClose_Click);
    connect(CmdMin, &QPushButton::clicked, this, &frm_MrcEdit::CmdMin_Click);
}

void frm_MrcEdit::Form_Load() {
    // The order matters: parameters are read before the headers are drawn, the table is cleared
    // before the default template fills it, and the grid is shown only after the template has
    // loaded.
    ui::readAtOpening(*this, [this] {
        m_copiesFrame->Load();
        for (const Notice& n : cat::InitParameter(m_db, m_session)) ui::showNotice(n);
        // Reset here; the grid's shown hook later sets it to the table's last row.
        m_shadedRow = 0;
        m_table.clear();
        ShowBibHead();
        ShowCopyHead();
        marc::LoadDefaultTemplate(m_table, m_defs, *m_prompts);
        ShowMarcGrid();
        BandCopies();
    });
}

void frm_MrcEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // If no search condition is selected when the window is shown, the first one is selected.
    if (CmbTj->currentIndex() < 0) CmbTj->setCurrentIndex(0);
}

void frm_MrcEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;  // no cancel button
    QDialog::keyPressEvent(event);
}

// ---- modes ---------------------------------------------------------------

void frm_MrcEdit::SetBrowseMode() {
    // Template loading is allowed only in browse mode. Both locks are read at each use through the
    // grid hooks and the copies frame options.
    CmdMin->setEnabled(true);
    MarcGridLocked = true;
    CopyGridLocked = true;
    m_frame->browseControls();
}

void frm_MrcEdit::SetEditMode() {
    CmdMin->setEnabled(false);
    MarcGridLocked = false;
    CopyGridLocked = false;
    m_frame->editControls();
}

void frm_MrcEdit::InitNewRecord() {
    try {
        // Errors are shown and not rethrown, so a caller such as CmdXs_Click still goes on to
        // clear the copies list.
        m_frame->newRecordModes();
        editor::NewRecordData(m_table, platform::clock().now());
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// ---- record commands -------------------------------------------------------

void frm_MrcEdit::CmdXs_Click() {
    try {
        // "0" is also the starting value of m_copiesKzh, and ShowCopies is given "0" whenever the
        // screen holds no stored record.
        EditState = QStringLiteral("xs");
        m_session.curKzh = 0;
        InitNewRecord();
        ShowCopies(QStringLiteral("0"));
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::CmdTl_Click() {
    try {
        m_frame->EditFromHit(QStringLiteral("tl"));
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::CmdFb_Click() {
    try {
        m_frame->CmdFb_Click();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::CmdDj_Click() {
    try {
        m_frame->EditFromHit(QStringLiteral("dj"));
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::CmdMdf_Click() {
    try {
        m_frame->CmdMdf_Click();
    } catch (const std::exception& e) {
        // Unlike the other record commands, a failure here goes through showPlainFailure.
        ui::showPlainFailure(e);
    }
}

void frm_MrcEdit::CmdCancel_Click() {
    try {
        m_frame->CmdCancel_Click();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::CmdClose_Click() {
    // Goes through closeEvent, so the pending-changes question applies to the Close button as
    // well.
    close();
}

void frm_MrcEdit::closeEvent(QCloseEvent* event) {
    // mayClose may run CmdSave_Click through the callback; ignoring the event keeps the window
    // open.
    if (!m_frame->mayClose([this] { CmdSave_Click(); })) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frm_MrcEdit::CmdDel_Click() {
    try {
        if (!hasHit()) return;
        m_copiesFrame->hideCopyEditors();
        // With no copies listed, Del deletes the bibliographic record; otherwise it deletes the
        // current copy, as on the last step.
        if (!m_copies.isOpen() || m_copies.recordCount() == 0) {
            // A new record being edited is not the listed hit: only a hit on
            // screen can be deleted.
            const bool newRecord = !MarcGridLocked && (EditState == u"xs" || EditState == u"tl" || EditState == u"dj");
            if (newRecord || !hasHit()) return;
            // Yes is the default button of the question.
            if (!ui::dialogs().askYesNo(QStringLiteral("您确认要删除这条书目吗？"), {}, ui::Icon::Information,
                                        ui::Button::Yes))
                return;
            // The hits hold no other change: only the deletion reaches the database,
            // refused when the record has copies or was changed meanwhile.
            if (const std::optional<Notice> refused = catsave::DeleteHitRecord(m_db, m_hits, FromCatalogue)) {
                ui::showNotice(*refused);
                return;
            }
            // After a deletion the hits are bound again, and the form shows a blank record, an
            // empty copies list and browse mode.
            BandHits();
            InitNewRecord();
            ShowCopies(QStringLiteral("0"));
            SetBrowseMode();
            return;
        }
        m_copiesFrame->DeleteCurrentCopy();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// ---- operator templates ----------------------------------------------------

void frm_MrcEdit::CmdMout_Click() {
    // When LastRow() is 0, nothing is stored and no message is shown.
    if (m_table.LastRow() == 0) return;
    try {
        editor::StoreUserTemplate(m_db, m_session.userId, editor::MakeUserTemplate(m_table));
        ui::dialogs().info(QString::fromUtf8(editor::kTemplateSaved));
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::CmdMin_Click() {
    try {
        const auto text = editor::LoadUserTemplate(m_db, m_session.userId);
        // If no template is stored for this user, nothing happens and no message is shown.
        if (!text) return;
        const int last = editor::UserTemplateLastRow(*text);
        // The question is asked only when the template has fewer rows. Example: a template whose
        // last row is 20, against a table at row 25, asks first; at 25 or more it loads at once.
        if (last < m_table.LastRow() &&
            !ui::dialogs().askYesNo(QString::fromUtf8(editor::kTemplateFewerFields), {}, ui::Icon::Information,
                                    ui::Button::Yes))
            return;
        try {
            // If reading fails partway, the rows read so far replace the table; an empty partial
            // read leaves the table as it was. The error is then rethrown, and the outer catch
            // reports it with kTemplateLoadError.
            m_table.setRows(editor::ReadUserTemplate(*text));
        } catch (const editor::TemplateError& e) {
            if (!e.rowsRead().empty()) m_table.setRows(e.rowsRead());
            throw;
        }
        // The field memos are fetched for the new rows before the grid is redrawn.
        marc::GetFieldMemo(m_table, m_defs, *m_prompts);
        ShowMarcGrid();
        for (QPushButton* b : {CmdFb, CmdTl, CmdDj}) b->setEnabled(false);
    } catch (const std::exception& e) {
        // This also catches the rethrown TemplateError, so a partly loaded template is reported
        // after its rows are already in the table.
        ui::dialogs().info(QString::fromUtf8(editor::kTemplateLoadError) + folium::describe(e));
    }
}

}  // namespace folium::catforms
