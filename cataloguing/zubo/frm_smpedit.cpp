/*
 * Builds the simple cataloguing dialog and connects its parts: the template grid, the duplicate
 * check panel, the copies frame and the command buttons. These are handed to an EditorFrame, which
 * carries the shared record commands. The frame gets EditState, FromCatalogue, the hits, the
 * copies and chkbk, plus hooks back into this dialog for showing a hit, starting a new record and
 * switching modes. Most command handlers therefore forward to the frame and then open the title
 * row. Each handler catches exceptions and shows them, so a failure leaves the dialog open.
 * eventFilter passes the focus loss and key presses of the two template cell editors to their
 * commit and key routines.
 */
#include "cataloguing/zubo/frm_smpedit.h"

#include "cataloguing/forms/catalogue_duplicate_check.h"
#include "cataloguing/forms/copies_frame.h"
#include "cataloguing/forms/dialog_prompts.h"
#include "cataloguing/forms/form_button.h"
#include "cataloguing/routines/operator_settings.h"
#include "cataloguing/routines/para_lists.h"
#include "cataloguing/simple/simple_search.h"
#include "common/widgets/help_file.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace folium::zubo {

frm_SmpEdit::frm_SmpEdit(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_session(session), m_db(db), m_template(simple::MakeTemplate()), m_defs(db),
      m_prompts(std::make_unique<catforms::DialogPrompts>()) {
    setObjectName(QStringLiteral("frm_SmpEdit"));
    ui::setHelpSection(*this, QStringLiteral("before-first-loan"));
    setWindowTitle(QStringLiteral("简单编目---带*标记的为必填项"));
    // Form_Load uses the grid and the copies frame, so the window must be built first.
    buildWindow();
    Form_Load();
}

frm_SmpEdit::~frm_SmpEdit() = default;

void frm_SmpEdit::buildWindow() {
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(12);
    setFont(font);
    // The dialog is fixed at 768 by 508 pixels (11520/15 and 7620/15).
    setFixedSize(11520 / 15, 7620 / 15);
    // The order matters. The copies frame creates m_copiesFrame, which buildCommandFrame then
    // uses, and EditorFrame needs every control built before it.
    buildTemplateGrid();
    buildSearchFrame();
    buildCopiesFrame();
    buildCommandFrame();
    m_frame = std::make_unique<catforms::EditorFrame>(
        m_session, catforms::EditorFrame::State{EditState, FromCatalogue, m_hits, m_copies, chkbk},
        catforms::EditorFrame::Controls{FraCc, TxtTj, CmdDj, CmdTl, CmdFb, CmdXs, m_commands, m_copiesFrame},
        catforms::EditorFrame::Hooks{.hasHit = [this] { return hasHit(); },
                                     .showHit = [this] { BibGrd_Click(); },
                                     .initNewRecord = [this] { InitNewRecord(); },
                                     .setBrowseMode = [this] { SetBrowseMode(); },
                                     .setEditMode = [this] { SetEditMode(); }});
}

void frm_SmpEdit::buildSearchFrame() {
    catforms::PanelLayout layout;
    layout.keys = simple::SimpleSearchKeys();
    layout.keyChosenAtStart = false;
    catforms::CheckSteps steps;
    steps.isbn = catforms::IsbnTerm::Hyphenated;
    steps.statement = simple::MakeFindSql;
    // With 3 hits the caption reads "书目查重 [本地] 检中[3]条书目".
    steps.localCaption = [](int hits) { return QStringLiteral("书目查重 [本地] 检中[%1]条书目").arg(hits); };
    m_check = catforms::carryDuplicateCheck(*this, m_db, m_session, m_hits, layout, std::move(steps));
}

void frm_SmpEdit::buildCommandFrame() {
    m_commands = catforms::buildCommandFrame(this, {"CmdPar", "编目参数(&P)", 1485});
    catforms::takeCommands(*this, m_commands);
    CmdPar = m_commands.top;
    // This runs after takeCommands so that CmdAdd, CmdDel and CmdSave are already set when the
    // copies frame gets them.
    m_copiesFrame->setCommandButtons(CmdAdd, CmdDel, CmdSave);

    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(CmdPar, &QPushButton::clicked, this, &frm_SmpEdit::CmdPar_Click);
}

void frm_SmpEdit::Form_Load() {
    // Loading runs inside readAtOpening and starts from no record: the field table is emptied,
    // nothing counts as loaded, and the dialog is browsing.
    ui::readAtOpening(*this, [this] {
        m_copiesFrame->Load();
        for (const Notice& n : cat::InitParameter(m_db, m_session)) ui::showNotice(n);
        m_table.clear();
        m_recordLoaded = false;
        Browsing = true;
        ShowBibHead();
        ShowCopyHead();
        // GetMrc fills the template; any notice it returns is shown before the grid is drawn.
        if (auto notice = simple::GetMrc(m_db, m_template)) ui::showNotice(*notice);
        ShowMarcGrid();
        BandCopies();
    });
}

void frm_SmpEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // No search key is chosen at start (keyChosenAtStart is false), so the first key is picked
    // when the dialog is first shown.
    if (CmbTj->currentIndex() < 0) CmbTj->setCurrentIndex(0);
}

void frm_SmpEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;  // no cancel button: 关闭 closes
    QDialog::keyPressEvent(event);
}

void frm_SmpEdit::closeEvent(QCloseEvent* event) {
    // mayClose gets a callback that saves. When it returns false, the close is ignored and the
    // dialog stays open.
    if (!m_frame->mayClose([this] { CmdSave_Click(); })) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---- modes ---------------------------------------------------------------

void frm_SmpEdit::SetBrowseMode() {
    // Browsing also locks the copies grid, because the copies frame's locked option reads this
    // flag.
    GridLocked = true;
    Browsing = true;
    m_frame->browseControls();
}

void frm_SmpEdit::SetEditMode() {
    GridLocked = false;
    Browsing = false;
    m_frame->editControls();
}

void frm_SmpEdit::InitNewRecord() {
    try {
        m_frame->newRecordModes();
        simple::InitNewValues(m_template, m_session.operatorName, platform::clock().today());
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// ---- record commands -------------------------------------------------------

void frm_SmpEdit::CmdXs_Click() {
    try {
        EditState = QStringLiteral("xs");
        // A new book starts with control number 0, and its copies are shown for "0", the same as
        // the initial m_copiesKzh.
        m_session.curKzh = 0;
        // A new book is written from its values alone, not into the record
        // of the hit shown before.
        m_table.clear();
        m_recordLoaded = false;
        InitNewRecord();
        ShowCopies(QStringLiteral("0"));
        // The term typed in the duplicate check goes into the template row of the chosen search
        // key. A row of 0 or less means the key has no row, so nothing is copied.
        const int row = simple::SearchKeyRow(CmbTj->currentText());
        if (row > 0) setCell(row, TxtTj->text().trimmed());
        openRow(simple::kRowTitle);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::EditFromHit(const QString& state) {
    // The title row opens only when the frame reports that editing began.
    if (m_frame->EditFromHit(state)) openRow(simple::kRowTitle);
}

void frm_SmpEdit::CmdTl_Click() {
    try {
        EditFromHit(QStringLiteral("tl"));
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::CmdDj_Click() {
    try {
        EditFromHit(QStringLiteral("dj"));
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::CmdFb_Click() {
    try {
        m_frame->CmdFb_Click();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::CmdMdf_Click() {
    try {
        m_frame->CmdMdf_Click();
        openRow(simple::kRowTitle);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::CmdCancel_Click() {
    try {
        m_frame->CmdCancel_Click();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::CmdPar_Click() {
    try {
        // When no parameters form is set, nothing opens and only the focus moves.
        if (openParameters) openParameters();
        if (CmbCz->isEnabled()) CmbCz->setFocus();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// ---- keys ------------------------------------------------------------------

bool frm_SmpEdit::eventFilter(QObject* watched, QEvent* event) {
    // Events of the combo's own line edit are handled as the combo's.
    if (watched == Vlst->lineEdit()) watched = Vlst;
    // m_busy is set while a commit runs. A focus loss caused by a commit hiding or opening an
    // editor therefore starts no second commit.
    if (event->type() == QEvent::FocusOut && !m_busy) {
        // Opening a combo's list is no leaving.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
        if (watched == Vtxt && Vtxt->isVisibleTo(this)) Vtxt_LostFocus();
        else if (watched == Vlst && Vlst->isVisibleTo(this) && !Vlst->hasFocus()) Vlst_LostFocus();
        return false;
    }
    // Only key presses on the two editors are handled here; everything else goes to QDialog.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == Vtxt) return vtxtKey(key);
    if (watched == Vlst) return vlstKey(key);
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::zubo
