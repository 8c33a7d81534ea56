#include "frm_mrcedit.h"

#include "form_button.h"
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
#include <QApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace folium::catforms {

namespace {

// Window measures are given in twips; 15 twips make a pixel.
QRect twips(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& at) {
    QPushButton* b = commandButton(parent, name, caption);
    b->setGeometry(at);
    return b;
}

}  // namespace

// The record routines' questions and messages go through the dialogs seam.
class frm_MrcEdit::Prompts : public marc::MarcPrompts {
public:
    explicit Prompts(frm_MrcEdit& form) : form_(form) {}
    void inform(const QString& text) override { ui::dialogs().info(text); }
    bool askYesNo(const QString& text) override {
        return ui::dialogs().askYesNo(text, {}, ui::Icon::Information, ui::Button::Yes);
    }
    void tableChanged() override { form_.ShowMarcGrid(); }

private:
    frm_MrcEdit& form_;
};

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
    setMinimumSize(size());
    buildMarcGrid();
    buildSearchFrame();
    buildCopiesFrame();
    buildCommandFrame();
    buildGrowth();
}

void frm_MrcEdit::buildGrowth() {
    using ui::Growth;
    // Of the width gained, the field grid takes a little more than half and the
    // frames on the right the rest; of the height, the two upper frames share
    // it and the command frame stays at the bottom.
    constexpr double left = 0.55, right = 1 - left;
    auto* window = new ui::GrowLayout(this);
    window->add(MrcGrd, Growth{.grow = {left, 1}});
    window->add(FraCc, Growth{.move = {left, 0}, .grow = {right, 0.5}});
    window->add(FraBook, Growth{.move = {left, 0.5}, .grow = {right, 0.5}});
    window->add(FraCmd, Growth{.move = {left, 1}, .grow = {right, 0}});

    auto* search = new ui::GrowLayout(FraCc);
    search->add(TxtTj, Growth{.grow = {1, 0}});
    search->add(CmdCc, Growth{.move = {1, 0}});
    search->add(BibGrd, Growth{.grow = {1, 1}});
    const QList<QPushButton*> hitButtons{CmdDj, CmdTl, CmdFb, CmdXs};
    for (int i = 0; i < hitButtons.size(); ++i)
        search->add(hitButtons[i], Growth{.move = {double(i) / (hitButtons.size() - 1), 1}});

    auto* copies = new ui::GrowLayout(FraBook);
    copies->add(TsGrd, Growth{.grow = {1, 1}});

    auto* commands = new ui::GrowLayout(FraCmd);
    const QList<QPushButton*> rows[2] = {{CmdAdd, CmdMdf, CmdDel, CmdMout}, {CmdSave, CmdCancel, CmdClose, CmdMin}};
    for (const QList<QPushButton*>& row : rows)
        for (int i = 0; i < row.size(); ++i) commands->add(row[i], Growth{.move = {double(i) / (row.size() - 1), 0}});
}

void frm_MrcEdit::buildSearchFrame() {
    QFont small(QStringLiteral("宋体"));
    small.setPointSize(9);
    FraCc = new QGroupBox(QString::fromUtf8(editor::kSearchFrame), this);
    FraCc->setObjectName(QStringLiteral("FraCc"));
    FraCc->setFont(small);
    FraCc->setGeometry(twips(6780, 0, 4695, 3375));
    CmbTj = new QComboBox(FraCc);
    CmbTj->setObjectName(QStringLiteral("CmbTj"));
    CmbTj->addItems(editor::SearchKeys());
    CmbTj->setGeometry(twips(120, 300, 1100, 330));
    TxtTj = new QLineEdit(FraCc);
    TxtTj->setObjectName(QStringLiteral("TxtTj"));
    TxtTj->setGeometry(twips(1260, 300, 2200, 330));
    ui::selectAllOnEntry(TxtTj, ui::LateSelect::Always);
    TxtTj->installEventFilter(this);
    CmdCc = button(FraCc, "CmdCc", "查重(&F)", twips(3520, 270, 1050, 390));
    BibGrd = new QTableWidget(FraCc);
    BibGrd->setObjectName(QStringLiteral("BibGrd"));
    BibGrd->setGeometry(twips(120, 720, 4455, 2175));
    BibGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BibGrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    BibGrd->setSelectionMode(QAbstractItemView::SingleSelection);
    BibGrd->verticalHeader()->hide();
    BibGrd->horizontalHeader()->setStretchLastSection(true);  // a grown grid is filled
    CmdDj = button(FraCc, "CmdDj", "多卷套录(&W)", twips(120, 2940, 1185, 375));
    CmdTl = button(FraCc, "CmdTl", "套录(&T)", twips(1350, 2940, 1000, 375));
    CmdFb = button(FraCc, "CmdFb", "复本(&B)", twips(2400, 2940, 1000, 375));
    CmdXs = button(FraCc, "CmdXs", "新书(&N)", twips(3450, 2940, 1120, 375));

    connect(CmdCc, &QPushButton::clicked, this, &frm_MrcEdit::CmdCc_Click);
    connect(CmbTj, &QComboBox::activated, this, [this] { TxtTj->setFocus(); });
    connect(BibGrd, &QTableWidget::cellClicked, this, [this](int, int) { BibGrd_Click(); });
    connect(CmdDj, &QPushButton::clicked, this, &frm_MrcEdit::CmdDj_Click);
    connect(CmdTl, &QPushButton::clicked, this, &frm_MrcEdit::CmdTl_Click);
    connect(CmdFb, &QPushButton::clicked, this, &frm_MrcEdit::CmdFb_Click);
    connect(CmdXs, &QPushButton::clicked, this, &frm_MrcEdit::CmdXs_Click);
}

void frm_MrcEdit::buildCommandFrame() {
    FraCmd = new QGroupBox(QStringLiteral("操  作"), this);
    FraCmd->setObjectName(QStringLiteral("FraCmd"));
    QFont small(QStringLiteral("宋体"));
    small.setPointSize(9);
    FraCmd->setFont(small);
    FraCmd->setGeometry(twips(6780, 6270, 4695, 1335));
    CmdAdd = button(FraCmd, "CmdAdd", "增加(&A)", twips(120, 240, 975, 495));
    CmdMdf = button(FraCmd, "CmdMdf", "修改(&M)", twips(1110, 240, 975, 495));
    CmdDel = button(FraCmd, "CmdDel", "删除(&D)", twips(2100, 240, 975, 495));
    CmdMout = button(FraCmd, "CmdMout", "存为模板(&G)", twips(3090, 240, 1185, 495));
    CmdSave = button(FraCmd, "CmdSave", "保存(&S)", twips(120, 780, 975, 495));
    CmdCancel = button(FraCmd, "CmdCancel", "取消(&C)", twips(1110, 780, 975, 495));
    CmdClose = button(FraCmd, "CmdClose", "关闭(&X)", twips(2100, 780, 975, 495));
    CmdMin = button(FraCmd, "CmdMin", "载入模板(&Z)", twips(3090, 780, 1185, 495));
    for (QPushButton* b : {CmdAdd, CmdMdf, CmdDel, CmdSave, CmdCancel}) b->setEnabled(false);

    connect(CmdAdd, &QPushButton::clicked, this, &frm_MrcEdit::CmdAdd_Click);
    connect(CmdMdf, &QPushButton::clicked, this, &frm_MrcEdit::CmdMdf_Click);
    connect(CmdDel, &QPushButton::clicked, this, &frm_MrcEdit::CmdDel_Click);
    connect(CmdMout, &QPushButton::clicked, this, &frm_MrcEdit::CmdMout_Click);
    connect(CmdSave, &QPushButton::clicked, this, &frm_MrcEdit::CmdSave_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frm_MrcEdit::CmdCancel_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frm_MrcEdit::CmdClose_Click);
    connect(CmdMin, &QPushButton::clicked, this, &frm_MrcEdit::CmdMin_Click);
}

void frm_MrcEdit::Form_Load() {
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
        m_shadedRow = 0;
        m_table.clear();
        ShowBibHead();
        ShowCopyHead();
        marc::LoadDefaultTemplate(m_table, m_defs, *m_prompts);
        ShowMarcGrid();
        BandCopies();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_MrcEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (CmbTj->currentIndex() < 0) CmbTj->setCurrentIndex(0);
}

void frm_MrcEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;  // no cancel button
    QDialog::keyPressEvent(event);
}

// ---- modes ---------------------------------------------------------------

void frm_MrcEdit::SetBrowseMode() {
    FraCc->setEnabled(true);
    for (QPushButton* b : {CmdDj, CmdTl, CmdFb}) b->setEnabled(false);
    CmdXs->setEnabled(true);
    CmdAdd->setEnabled(false);
    CmdDel->setEnabled(false);
    CmdMdf->setEnabled(false);
    CmdSave->setEnabled(false);
    CmdCancel->setEnabled(false);
    CmdMin->setEnabled(true);
    CmbCz->setEnabled(false);
    MarcGridLocked = true;
    CopyGridLocked = true;
    if (TxtEd->isVisibleTo(this)) {
        TxtEd->clear();
        TxtEd->hide();
    }
    if (CmbEd->isVisibleTo(this)) CmbEd->hide();
    TxtTj->setFocus();
}

void frm_MrcEdit::SetEditMode() {
    FraCc->setEnabled(false);
    for (QPushButton* b : {CmdDj, CmdTl, CmdFb}) b->setEnabled(false);
    CmdXs->setEnabled(true);
    CmdAdd->setEnabled(true);
    CmdDel->setEnabled(true);
    CmdMdf->setEnabled(false);
    CmdSave->setEnabled(true);
    CmdCancel->setEnabled(true);
    CmdMin->setEnabled(false);
    CmbCz->setEnabled(true);
    MarcGridLocked = false;
    CopyGridLocked = false;
}

void frm_MrcEdit::InitNewRecord() {
    try {
        SetBrowseMode();
        FraCc->setEnabled(false);
        SetEditMode();
        CmdMdf->setEnabled(false);
        editor::NewRecordData(m_table, platform::clock().now());
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// ---- record commands -------------------------------------------------------

void frm_MrcEdit::CmdXs_Click() {
    try {
        EditState = QStringLiteral("xs");
        m_session.curKzh = 0;
        InitNewRecord();
        ShowCopies(QStringLiteral("0"));
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::EditFromHit(const QString& state) {
    if (!hasHit()) return;
    EditState = state;
    m_session.curKzh = 0;
    ShowCopies(QStringLiteral("0"));
    SetEditMode();
    FraCc->setEnabled(false);
}

void frm_MrcEdit::CmdTl_Click() {
    try {
        EditFromHit(QStringLiteral("tl"));
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::CmdFb_Click() {
    try {
        if (!hasHit()) return;
        EditState = QStringLiteral("fb");
        m_session.curKzh = FromCatalogue ? m_hits.value(0).toInt() : 0;
        SetEditMode();
        FraCc->setEnabled(false);
        Txtsl->setFocus();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::CmdDj_Click() {
    try {
        EditFromHit(QStringLiteral("dj"));
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::CmdMdf_Click() {
    try {
        SetEditMode();
        if (EditState.isEmpty()) EditState = QStringLiteral("xg");
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_MrcEdit::CmdCancel_Click() {
    try {
        FraCc->setEnabled(true);
        chkbk.init();
        if (m_hits.isOpen()) {
            m_copies.cancelBatch();
            if (m_hits.recordCount() > 0) {
                m_hits.cancelBatch();
                BibGrd_Click();
            } else {
                InitNewRecord();
                SetBrowseMode();
            }
        } else {
            InitNewRecord();
            SetBrowseMode();
            m_copies.cancelBatch();
            BandCopies();
        }
        TxtTj->setFocus();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::CmdClose_Click() {
    close();
}

void frm_MrcEdit::CmdDel_Click() {
    try {
        if (!hasHit()) return;
        if (TxtEd->isVisibleTo(this)) {
            TxtEd->clear();
            TxtEd->hide();
        }
        if (CmbEd->isVisibleTo(this)) CmbEd->hide();
        if (!m_copies.isOpen() || m_copies.recordCount() == 0) {
            // A new record being edited is not the listed hit: only a hit on
            // screen can be deleted.
            const bool newRecord = !MarcGridLocked && (EditState == u"xs" || EditState == u"tl" || EditState == u"dj");
            if (newRecord || !hasHit()) return;
            if (!ui::dialogs().askYesNo(QStringLiteral("您确认要删除这条书目吗？"), {}, ui::Icon::Information,
                                        ui::Button::Yes))
                return;
            // The hits hold no other change: only the deletion reaches the database.
            m_hits.deleteCurrent();
            m_hits.updateBatch();
            BandHits();
            InitNewRecord();
            ShowCopies(QStringLiteral("0"));
            SetBrowseMode();
            return;
        }
        const QString barcode = m_copies.value(1).toString();
        if (!ui::dialogs().askYesNo(QStringLiteral("您确认要删除图书[") + barcode + QStringLiteral("]吗？"), {},
                                    ui::Icon::Information, ui::Button::Yes))
            return;
        const QString status = m_copies.value(8).toString();
        if (status != QString::fromUtf8(editor::kStatusOnShelf) &&
            !ui::dialogs().askYesNo(QStringLiteral("图书[") + barcode + QStringLiteral("]状态为[") + status +
                                        QStringLiteral("]您确认要删除吗？"),
                                    {}, ui::Icon::Information, ui::Button::Yes))
            return;
        const int row = m_copies.position() + 1;
        chkbk.clear(row);
        m_copies.deleteCurrent();
        BandCopies();
        CmdDel->setEnabled(false);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// ---- operator templates ----------------------------------------------------

void frm_MrcEdit::CmdMout_Click() {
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
        if (!text) return;
        const int last = editor::UserTemplateLastRow(*text);
        if (last < m_table.LastRow() &&
            !ui::dialogs().askYesNo(QString::fromUtf8(editor::kTemplateFewerFields), {}, ui::Icon::Information,
                                    ui::Button::Yes))
            return;
        try {
            m_table.setRows(editor::ReadUserTemplate(*text));
        } catch (const editor::TemplateError& e) {
            if (!e.rowsRead().empty()) m_table.setRows(e.rowsRead());
            throw;
        }
        marc::GetFieldMemo(m_table, m_defs, *m_prompts);
        ShowMarcGrid();
        for (QPushButton* b : {CmdFb, CmdTl, CmdDj}) b->setEnabled(false);
    } catch (const std::exception& e) {
        ui::dialogs().info(QString::fromUtf8(editor::kTemplateLoadError) + folium::describe(e));
    }
}

// ---- keys ------------------------------------------------------------------

bool frm_MrcEdit::eventFilter(QObject* watched, QEvent* event) {
    // A combo box that is typed into passes its events through its line edit.
    if (watched == CmbEd->lineEdit()) watched = CmbEd;
    else if (watched == CmbCz->lineEdit()) watched = CmbCz;
    if (event->type() == QEvent::FocusOut && !m_busy) {
        // Opening a combo's list, or a menu, is no leaving.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
        if (watched == TxtEd && TxtEd->isVisibleTo(this)) TxtEd_LostFocus();
        else if (watched == CmbEd && CmbEd->isVisibleTo(this) && !CmbEd->hasFocus()) CmbEd_LostFocus();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == TxtEd) return txtEdKey(key);
    if (watched == TxtTj) {
        try {
            if (enter) {
                CmdCc_Click();
                return true;
            }
            if (key->modifiers() & Qt::ControlModifier) {
                if (key->key() == Qt::Key_Up) {
                    moveHit(-1);
                    return true;
                }
                if (key->key() == Qt::Key_Down) {
                    moveHit(1);
                    return true;
                }
            }
            if (CmbTj->currentText() == u"ISBN" && !key->text().isEmpty() && key->text() != key->text().toUpper()) {
                TxtTj->insert(key->text().toUpper());
                return true;
            }
        } catch (const std::exception& e) {
            ui::showFailure(e);
            return true;
        }
        return false;
    }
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
        CmbEd_KeyPress();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::catforms
