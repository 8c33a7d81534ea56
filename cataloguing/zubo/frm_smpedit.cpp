#include "cataloguing/zubo/frm_smpedit.h"

#include "cataloguing/forms/catalogue_duplicate_check.h"
#include "cataloguing/forms/form_button.h"
#include "cataloguing/routines/operator_settings.h"
#include "cataloguing/routines/para_lists.h"
#include "cataloguing/simple/simple_search.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/notices.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace folium::zubo {

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                    int height) {
    QPushButton* b = catforms::commandButton(parent, name, caption);
    b->setGeometry(left / 15, top / 15, width / 15, height / 15);
    return b;
}

QFont frameFont() {
    QFont small(QStringLiteral("宋体"));
    small.setPointSize(9);
    return small;
}

}  // namespace

// The record routines' questions and messages go through the dialogs seam.
class frm_SmpEdit::Prompts : public marc::MarcPrompts {
public:
    void inform(const QString& text) override { ui::dialogs().info(text); }
    bool askYesNo(const QString& text) override {
        return ui::dialogs().askYesNo(text, {}, ui::Icon::Information, ui::Button::Yes);
    }
};

frm_SmpEdit::frm_SmpEdit(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_session(session), m_db(db), m_template(simple::MakeTemplate()), m_defs(db),
      m_prompts(std::make_unique<Prompts>()) {
    setObjectName(QStringLiteral("frm_SmpEdit"));
    setWindowTitle(QStringLiteral("简单编目---带*标记的为必填项"));
    buildWindow();
    Form_Load();
}

frm_SmpEdit::~frm_SmpEdit() = default;

void frm_SmpEdit::buildWindow() {
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(12);
    setFont(font);
    setFixedSize(11520 / 15, 7620 / 15);
    buildTemplateGrid();
    buildSearchFrame();
    buildCopiesFrame();
    buildCommandFrame();
}

void frm_SmpEdit::buildSearchFrame() {
    catforms::PanelLayout layout;
    layout.keys = simple::SimpleSearchKeys();
    layout.keyChosenAtStart = false;
    catforms::CheckSteps steps;
    steps.isbn = catforms::IsbnTerm::Hyphenated;
    steps.statement = simple::MakeFindSql;
    steps.localCaption = [](int hits) { return QStringLiteral("书目查重 [本地] 检中[%1]条书目").arg(hits); };
    m_check = catforms::carryDuplicateCheck(*this, m_db, m_session, m_hits, layout, std::move(steps));
}

void frm_SmpEdit::buildCommandFrame() {
    FraCmd = new QGroupBox(QStringLiteral("操  作"), this);
    FraCmd->setObjectName(QStringLiteral("FraCmd"));
    FraCmd->setFont(frameFont());
    FraCmd->setGeometry(6780 / 15, 6270 / 15, 4695 / 15, 1335 / 15);
    CmdAdd = button(FraCmd, "CmdAdd", "增加(&A)", 120, 240, 975, 495);
    CmdMdf = button(FraCmd, "CmdMdf", "修改(&M)", 1110, 240, 975, 495);
    CmdDel = button(FraCmd, "CmdDel", "删除(&D)", 2100, 240, 975, 495);
    CmdPar = button(FraCmd, "CmdPar", "编目参数(&P)", 3090, 240, 1485, 495);
    CmdSave = button(FraCmd, "CmdSave", "保存(&S)", 120, 780, 975, 495);
    CmdCancel = button(FraCmd, "CmdCancel", "取消(&C)", 1110, 780, 975, 495);
    CmdClose = button(FraCmd, "CmdClose", "关闭(&X)", 2100, 780, 975, 495);
    for (QPushButton* b : {CmdAdd, CmdMdf, CmdDel, CmdSave, CmdCancel}) b->setEnabled(false);

    connect(CmdAdd, &QPushButton::clicked, this, &frm_SmpEdit::CmdAdd_Click);
    connect(CmdMdf, &QPushButton::clicked, this, &frm_SmpEdit::CmdMdf_Click);
    connect(CmdDel, &QPushButton::clicked, this, &frm_SmpEdit::CmdDel_Click);
    connect(CmdSave, &QPushButton::clicked, this, &frm_SmpEdit::CmdSave_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frm_SmpEdit::CmdCancel_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(CmdPar, &QPushButton::clicked, this, &frm_SmpEdit::CmdPar_Click);
}

void frm_SmpEdit::Form_Load() {
    try {
        m_copies = editor::OpenCopies(m_db, QStringLiteral("0"));
        m_copiesKzh = QStringLiteral("0");
        const cat::ComboItems locations = cat::SetCombo(m_db, QStringLiteral("gcdz"));
        if (locations.notice) ui::showNotice(*locations.notice);
        if (locations.filled()) {
            CmbCz->clear();
            CmbCz->addItems(locations.items);
        }
        chkbk.init();
        for (const Notice& n : cat::InitParameter(m_db, m_session)) ui::showNotice(n);
        m_table.clear();
        m_recordLoaded = false;
        Browsing = true;
        ShowBibHead();
        ShowCopyHead();
        if (auto notice = simple::GetMrc(m_db, m_template)) ui::showNotice(*notice);
        ShowMarcGrid();
        BandCopies();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (CmbTj->currentIndex() < 0) CmbTj->setCurrentIndex(0);
}

void frm_SmpEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;  // no cancel button: 关闭 closes
    QDialog::keyPressEvent(event);
}

// ---- modes ---------------------------------------------------------------

void frm_SmpEdit::SetBrowseMode() {
    FraCc->setEnabled(true);
    for (QPushButton* b : {CmdDj, CmdTl, CmdFb, CmdAdd, CmdDel, CmdMdf, CmdSave, CmdCancel}) b->setEnabled(false);
    CmdXs->setEnabled(true);
    CmbCz->setEnabled(false);
    GridLocked = true;
    Browsing = true;
    hideCopyEditors();
    TxtTj->setFocus();
}

void frm_SmpEdit::SetEditMode() {
    FraCc->setEnabled(false);
    for (QPushButton* b : {CmdDj, CmdTl, CmdFb, CmdMdf}) b->setEnabled(false);
    for (QPushButton* b : {CmdXs, CmdAdd, CmdDel, CmdSave, CmdCancel}) b->setEnabled(true);
    CmbCz->setEnabled(true);
    GridLocked = false;
    Browsing = false;
}

void frm_SmpEdit::InitNewRecord() {
    try {
        SetBrowseMode();
        FraCc->setEnabled(false);
        SetEditMode();
        CmdMdf->setEnabled(false);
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
        m_session.curKzh = 0;
        // A new book is written from its values alone, not into the record
        // of the hit shown before.
        m_table.clear();
        m_recordLoaded = false;
        InitNewRecord();
        ShowCopies(QStringLiteral("0"));
        const int row = simple::SearchKeyRow(CmbTj->currentText());
        if (row > 0) setCell(row, TxtTj->text().trimmed());
        openRow(simple::kRowTitle);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::EditFromHit(const QString& state) {
    if (!hasHit()) return;
    EditState = state;
    m_session.curKzh = 0;
    ShowCopies(QStringLiteral("0"));
    SetEditMode();
    FraCc->setEnabled(false);
    openRow(simple::kRowTitle);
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
        if (!hasHit()) return;
        EditState = QStringLiteral("fb");
        m_session.curKzh = FromCatalogue ? m_hits.value(0).toInt() : 0;
        SetEditMode();
        FraCc->setEnabled(false);
        Txtsl->setFocus();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::CmdMdf_Click() {
    try {
        SetEditMode();
        if (EditState.isEmpty()) EditState = QStringLiteral("xg");
        openRow(simple::kRowTitle);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::CmdCancel_Click() {
    try {
        FraCc->setEnabled(true);
        chkbk.init();
        if (m_hits.isOpen()) {
            m_copies.cancelBatch();
            BandCopies();
            if (m_hits.recordCount() > 0) {
                m_hits.cancelBatch();
                BibGrd_Click();
            } else {
                InitNewRecord();
                SetBrowseMode();
            }
            hideCopyEditors();
        } else {
            InitNewRecord();
            SetBrowseMode();
            m_copies.cancelBatch();
            BandCopies();
        }
        TxtTj->setFocus();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::CmdPar_Click() {
    try {
        if (openParameters) openParameters();
        if (CmbCz->isEnabled()) CmbCz->setFocus();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// ---- keys ------------------------------------------------------------------

bool frm_SmpEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Vlst->lineEdit()) watched = Vlst;
    else if (watched == CmbEd->lineEdit()) watched = CmbEd;
    else if (watched == CmbCz->lineEdit()) watched = CmbCz;
    if (event->type() == QEvent::FocusOut && !m_busy) {
        // Opening a combo's list is no leaving.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
        if (watched == Vtxt && Vtxt->isVisibleTo(this)) Vtxt_LostFocus();
        else if (watched == Vlst && Vlst->isVisibleTo(this) && !Vlst->hasFocus()) Vlst_LostFocus();
        else if (watched == TxtEd && TxtEd->isVisibleTo(this)) TxtEd_LostFocus();
        else if (watched == CmbEd && CmbEd->isVisibleTo(this) && !CmbEd->hasFocus()) CmbEd_LostFocus();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == Vtxt) return vtxtKey(key);
    if (watched == Vlst) return vlstKey(key);
    if (watched == TxtEd) return txtEdKey(key);
    if (watched == Txtjc && enter) {
        Txtsl->setFocus();
        return true;
    }
    if (watched == Txtsl) {
        if (enter) {
            if (CmbCz->isEnabled()) CmbCz->setFocus();
            return true;
        }
        const QString t = key->text();
        if (!t.isEmpty() && key->key() != Qt::Key_Backspace && !(t.size() == 1 && t.at(0).isDigit())) {
            QApplication::beep();
            return true;
        }
        return false;
    }
    if (watched == CmbCz && enter) {
        CmbCz_KeyPress();
        return true;
    }
    if (watched == CmbEd && enter) {
        CmbEd_Enter();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::zubo
