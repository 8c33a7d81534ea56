// frm_MrcEdit: the window, its server list, modes and record commands.

#include "frm_mrcedit.h"

#include "marcbatch/online/hit_file.h"
#include "marcbatch/online/online_servers.h"
#include "marcbatch/pool/marc_to_row.h"

#include "cataloguing/editor/duplicate_search.h"
#include "cataloguing/forms/duplicate_search_panel.h"
#include "cataloguing/editor/hit_record.h"
#include "cataloguing/editor/z39_client.h"
#include "cataloguing/marc/record_defaults.h"
#include "common/db/database.h"
#include "common/db/guard/procedures.h"
#include "common/isbn/isbn.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/wait_cursor.h"
#include "zoom/diagnostic_text.h"
#include "zoom/zoom_error.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace folium::quillset {

namespace {

// Window measures are given in twips; 15 twips make a pixel.
QRect twips(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }

// Creates a push button with a UTF-8 caption and a Latin-1 object name at a fixed place; a null
// tip leaves it without a tooltip.
QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& at,
                    const char* tip = nullptr) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(at);
    if (tip) b->setToolTip(QString::fromUtf8(tip));
    return b;
}

}  // namespace

// The record routines' questions and messages go through the dialogs seam.
class frm_MrcEdit::Prompts : public marc::MarcPrompts {
public:
    // Routes the record routines' messages to the dialogs and redraws the owning form's grid when
    // the field table changes. It keeps only a reference to the form, which owns it through
    // m_prompts.
    explicit Prompts(frm_MrcEdit& form) : form_(form) {}
    void inform(const QString& text) override { ui::dialogs().info(text); }
    bool askYesNo(const QString& text) override {
        // Yes is the default button of each question.
        return ui::dialogs().askYesNo(text, {}, ui::Icon::Information, ui::Button::Yes);
    }
    void tableChanged() override { form_.ShowMarcGrid(); }

private:
    frm_MrcEdit& form_;
};

frm_MrcEdit::frm_MrcEdit(QuillsetSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db), m_defs(db), m_prompts(std::make_unique<Prompts>(*this)) {
    setObjectName(QStringLiteral("frm_MrcEdit"));
    setWindowTitle(QStringLiteral("联机检索"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(12);
    setFont(font);
    // The window measure is given in twips and converted to pixels: 11490 by 7590 twips make 766
    // by 506 pixels.
    setFixedSize(twips(0, 0, 11490, 7590).size());
    // The frames are built before Form_Load because it fills the server list, the grid and the hit
    // list they hold.
    buildMarcGrid();
    buildSearchFrame();
    buildParameterFrame();
    buildCommandFrame();
    // The ISBN conversion of the search term and of 010$a runs this routine.
    isbn::registerIsbnRoutines(db::ProcedureRegistry::instance());
    // Every record the pool conversion fills shows in this window's hit list.
    marcbatch::setHitListBinder([this](db::Recordset& rs) { BandGrd(rs, 0); });
    Form_Load();
}

// Clears the binder set in the constructor, whose lambda captures this, so no later MarcToRow call
// reaches a destroyed window.
frm_MrcEdit::~frm_MrcEdit() {
    marcbatch::setHitListBinder({});
}

void frm_MrcEdit::buildSearchFrame() {
    // The duplicate-search panel serves as the online search frame. It has five keys, none chosen
    // at start, and none of its form buttons, hit commands or hit keys. Its search and hit-click
    // hooks lead to this window's handlers, and its widgets are kept under this window's own
    // names.
    catforms::PanelLayout layout;
    layout.frameName = "Frame1";
    layout.caption = QStringLiteral("联机检索");
    layout.frameHeight = 3200;
    layout.gridHeight = 2000;
    layout.gridRowHeight = 350;
    layout.keys = {QStringLiteral("ISBN"), QStringLiteral("题名"), QStringLiteral("著者"), QStringLiteral("丛书名"),
                   QStringLiteral("分类号")};
    layout.keyChosenAtStart = false;
    layout.searchCaption = "检索(F)";
    layout.formButtons = false;
    layout.hitCommands = false;
    layout.hitKeys = false;
    m_search = new catforms::DuplicateSearchPanel(this, m_hits, layout);
    m_search->search = [this] { CmdCc_Click(); };
    m_search->hitClicked = [this] { BibGrd_Click(); };
    Frame1 = m_search->FraCc;
    CmbTj = m_search->CmbTj;
    TxtTj = m_search->TxtTj;
    CmdCc = m_search->CmdCc;
    BibGrd = m_search->BibGrd;
    // The progress bar and the stop button sit hidden in the search frame until they are shown
    // elsewhere.
    pgb = new QProgressBar(Frame1);
    pgb->setObjectName(QStringLiteral("pgb"));
    pgb->setGeometry(twips(120, 2790, 3300, 300));
    pgb->hide();
    CmdStop = button(Frame1, "CmdStop", "停止(&T)", twips(3520, 2760, 1050, 360), "停止联机检索");
    CmdStop->hide();

    connect(CmdStop, &QPushButton::clicked, this, &frm_MrcEdit::CmdStop_Click);
}

void frm_MrcEdit::buildParameterFrame() {
    QFont small(QStringLiteral("宋体"));
    small.setPointSize(9);
    Frame2 = new QGroupBox(QStringLiteral("联机检索参数"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFont(small);
    Frame2->setGeometry(twips(6780, 3240, 4695, 2990));
    // The three match modes are indexed 0 to 2, and Opt_Click copies the index of the checked one
    // into queryType.
    const char* modes[3] = {"前方一致", "后方一致", "包含"};
    for (int i = 0; i < 3; ++i) {
        Opt[i] = new QRadioButton(QString::fromUtf8(modes[i]), Frame2);
        Opt[i]->setObjectName(QStringLiteral("Opt_%1").arg(i));
        Opt[i]->setGeometry(twips(120 + i * 1500, 300, 1450, 330));
        connect(Opt[i], &QRadioButton::clicked, this, [this, i] { Opt_Click(i); });
    }
    Opt[0]->setChecked(true);
    auto* label = new QLabel(QStringLiteral("下载记录数："), Frame2);
    label->setObjectName(QStringLiteral("Label2_1"));
    label->setGeometry(twips(120, 720, 1300, 330));
    // The download count box takes at most three characters. eventFilter lets only ASCII digits
    // in, and the count is taken when the box loses focus.
    Txtsl = new QLineEdit(QStringLiteral("5"), Frame2);
    Txtsl->setObjectName(QStringLiteral("Txtsl"));
    Txtsl->setGeometry(twips(1440, 690, 700, 330));
    Txtsl->setMaxLength(3);
    Txtsl->setToolTip(QStringLiteral("下载到本地最大记录数"));
    ui::selectAllOnEntry(Txtsl, ui::LateSelect::Always);
    Txtsl->installEventFilter(this);
    Lst = new QListWidget(Frame2);
    Lst->setObjectName(QStringLiteral("Lst"));
    Lst->setGeometry(twips(120, 1110, 3300, 1750));
    Lst->setToolTip(QStringLiteral("选择联机检索服务器"));
    CmdTest = button(Frame2, "CmdTest", "测 试 &T", twips(3520, 1110, 1050, 450));

    // A click on an entry or on its check box, and Space on it, are all clicks.
    auto clicked = [this](QListWidgetItem* item) {
        // m_lstBusy keeps a signal raised while Lst_Click runs from starting it again inside
        // itself. A click on a check box can raise both itemClicked and itemChanged.
        if (m_lstBusy) return;
        m_lstBusy = true;
        Lst->setCurrentItem(item);
        Lst_Click();
        m_lstBusy = false;
    };
    connect(Lst, &QListWidget::itemClicked, this, clicked);
    connect(Lst, &QListWidget::itemChanged, this, clicked);
    connect(CmdTest, &QPushButton::clicked, this, &frm_MrcEdit::CmdTest_Click);
}

void frm_MrcEdit::buildCommandFrame() {
    QFont small(QStringLiteral("宋体"));
    small.setPointSize(9);
    Frame3 = new QGroupBox(QStringLiteral("操  作"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setFont(small);
    Frame3->setGeometry(twips(6780, 6270, 4695, 1300));
    CmdAdd = button(Frame3, "CmdAdd", "增加(&A)", twips(120, 240, 975, 495));
    CmdMdf = button(Frame3, "CmdMdf", "修改(&M)", twips(1110, 240, 975, 495));
    CmdDel = button(Frame3, "CmdDel", "删除(&D)", twips(2100, 240, 975, 495));
    CmdMout = button(Frame3, "CmdMout", "存入套录库", twips(3090, 240, 1185, 495), "将下载的书目数据保存到套录库");
    CmdSave = button(Frame3, "CmdSave", "保存(&S)", twips(120, 780, 975, 495), "保存修改的记录");
    CmdCancel = button(Frame3, "CmdCancel", "取消(&C)", twips(1110, 780, 975, 495));
    CmdClose = button(Frame3, "CmdClose", "关闭(&X)", twips(2100, 780, 975, 495));
    CmdMin = button(Frame3, "CmdMin", "存为文件(&F)", twips(3090, 780, 1185, 495), "将下载的书目数据保存为MARC文件");
    // The record commands stay disabled until a record is put into edit mode.
    for (QPushButton* b : {CmdAdd, CmdMdf, CmdDel, CmdSave, CmdCancel}) b->setEnabled(false);

    connect(CmdAdd, &QPushButton::clicked, this, &frm_MrcEdit::CmdAdd_Click);
    connect(CmdMdf, &QPushButton::clicked, this, &frm_MrcEdit::CmdMdf_Click);
    connect(CmdDel, &QPushButton::clicked, this, &frm_MrcEdit::CmdDel_Click);
    connect(CmdMout, &QPushButton::clicked, this, &frm_MrcEdit::CmdMout_Click);
    connect(CmdSave, &QPushButton::clicked, this, &frm_MrcEdit::CmdSave_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frm_MrcEdit::CmdCancel_Click);
    connect(CmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(CmdMin, &QPushButton::clicked, this, &frm_MrcEdit::CmdMin_Click);
}

void frm_MrcEdit::Form_Load() {
    marcbatch::ServerList servers;
    // When the server list cannot be read, the window keeps no servers, template or hit list.
    if (!ui::readAtOpening(*this, [&] { servers = marcbatch::LoadServerList(m_db, m_session.userId); })) return;
    try {
        LoadServerList(servers);
        // The table is cleared before the default template fills it, so the grid shows an empty
        // record before any search.
        m_table.clear();
        marc::LoadDefaultTemplate(m_table, m_defs, *m_prompts);
        ShowMarcGrid();
        ShowBibHead();
        BandGrd(m_hits, 0);
        // The count box shows the download count that LoadServerList took from the list.
        Txtsl->setText(QString::number(zRnt));
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_MrcEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The key combo gets its first key when first shown, because the panel was built with no key
    // chosen.
    if (CmbTj->currentIndex() < 0) CmbTj->setCurrentIndex(0);
}

// ---- servers ---------------------------------------------------------------

void frm_MrcEdit::LoadServerList(const marcbatch::ServerList& list) {
    try {
        // The download count is taken even when the list has no servers.
        zRnt = list.downloadCount;
        if (list.servers.isEmpty()) {
            ui::dialogs().info(QString::fromUtf8(marcbatch::kNoServers));
            return;
        }
        m_servers = list.servers;
        // The first server is in use at once. The entries are built with signals blocked so that
        // filling them does not run Lst_Click. Only the first entry is checked, and m_lstTag
        // points at it.
        useServer(0);
        const QSignalBlocker filling(Lst);
        Lst->clear();
        for (const cat::Z39Server& s : m_servers) {
            auto* item = new QListWidgetItem(marcbatch::ServerEntryText(s), Lst);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        m_lstTag = 0;
        Lst->setCurrentRow(0);
        Lst->item(0)->setCheckState(Qt::Checked);
    } catch (const std::exception& e) {
        // After a failure no server remains chosen, and the empty host makes CmdTest_Click refuse
        // to test.
        m_servers.clear();
        server = {};
        ui::dialogs().info(QStringLiteral("Get Server ERROR:") + folium::describe(e));
    }
}

void frm_MrcEdit::useServer(int position) {
    // A position outside the list keeps the server that was in use.
    if (position >= 0 && position < m_servers.size()) server = m_servers[position];
}

// At most one entry is checked: checking another unchecks the last one
// clicked; unchecking the current one leaves no server chosen.
void frm_MrcEdit::Lst_Click() {
    if (Lst->count() == 0) return;
    const int current = Lst->currentRow();
    if (current < 0) return;
    if (current != m_lstTag) {
        // The previous entry is unchecked with signals blocked, so its itemChanged does not
        // re-enter this method.
        if (QListWidgetItem* previous = Lst->item(m_lstTag)) {
            const QSignalBlocker quiet(Lst);
            previous->setCheckState(Qt::Unchecked);
        }
        m_lstTag = current;
    }
    // An empty host marks that no server is chosen, which CmdTest_Click checks first.
    if (Lst->item(current)->checkState() != Qt::Checked) {
        server.host.clear();
        return;
    }
    useServer(current);
}

void frm_MrcEdit::CmdTest_Click() {
    if (server.host.isEmpty()) {
        ui::dialogs().info(QString::fromUtf8(kNoServerChosen));
        Lst->setFocus();
        return;
    }
    try {
        ui::WaitCursor busy;
        // The test runs on a temporary session that holds only the chosen server.
        cat::CatalogueSession probe;
        probe.z39 = server;
        const auto tested = editor::Z39Test(probe);
        // A notice and a success may both be reported; each is shown in its own message.
        if (tested.notice) ui::dialogs().info(tested.notice->text);
        if (tested.value) ui::dialogs().info(QLatin1Char('[') + server.name + QStringLiteral("]测试成功！"));
    } catch (const zoom::ZoomError& e) {
        // A ZOOM error is caught before the general case so that its own text follows the same
        // prefix.
        ui::dialogs().info(QStringLiteral("测试错误：未安装系统插件！") + zoom::ZoomErrorText(e));
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("测试错误：未安装系统插件！") + folium::describe(e));
    }
}

void frm_MrcEdit::Txtsl_LostFocus() {
    // When the box's count comes back equal to kDefaultDownloadCount, the box is reset to "5".
    zRnt = marcbatch::DownloadCount(Txtsl->text());
    if (zRnt == marcbatch::kDefaultDownloadCount) Txtsl->setText(QStringLiteral("5"));
}

void frm_MrcEdit::Opt_Click(int index) {
    // Only a checked mode changes queryType; otherwise the last mode stays.
    if (index >= 0 && index < 3 && Opt[index]->isChecked()) queryType = index;
}

// ---- modes -------------------------------------------------------------------

void frm_MrcEdit::SetBrowseMode() {
    try {
        Frame1->setEnabled(true);
        for (QPushButton* b : {CmdAdd, CmdDel, CmdMdf, CmdSave, CmdCancel}) b->setEnabled(false);
        CmdMin->setEnabled(true);
        browsing = true;
        // An open cell editor is closed through its lost-focus handler, so its edit is taken in
        // before browsing.
        if (Vtxt->isVisibleTo(this)) Vtxt_LostFocus();
        if (Vlst->isVisibleTo(this)) Vlst_LostFocus();
        TxtTj->setFocus();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_MrcEdit::SetEditMode() {
    Frame1->setEnabled(false);
    for (QPushButton* b : {CmdAdd, CmdDel, CmdSave, CmdCancel}) b->setEnabled(true);
    CmdMdf->setEnabled(false);
    CmdMin->setEnabled(false);
    browsing = false;
}

// Browse mode is set first so that open cell editors are closed. Edit mode is then set, and the
// table gets a new record's default data stamped with the current time.
void frm_MrcEdit::InitNewRecord() {
    try {
        SetBrowseMode();
        Frame1->setEnabled(false);
        SetEditMode();
        CmdMdf->setEnabled(false);
        editor::NewRecordData(m_table, platform::clock().now());
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

// ---- commands ------------------------------------------------------------------

void frm_MrcEdit::CmdMdf_Click() {
    try {
        SetEditMode();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_MrcEdit::CmdAdd_Click() {
    try {
        // Without an open hit recordset there is nothing to append to, so the command does
        // nothing.
        if (!m_hits.isOpen()) return;
        m_hits.addNew();
        InitNewRecord();
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcEdit::CmdCancel_Click() {
    try {
        Frame1->setEnabled(true);
        // A row "增加" appended and no save filled is dropped with its edit.
        if (m_hits.isOpen() && m_hits.position() >= 0 && m_hits.position() < m_hits.recordCount() &&
            m_hits.rowState(m_hits.position()) == db::RowState::New && m_hits.value(QStringLiteral("marc")).isNull()) {
            m_hits.deleteCurrent();
            // Moving to the first row and rebinding keeps the grid off the dropped row.
            m_hits.moveFirst();
            BandGrd(m_hits, 0);
        }
        // While hits remain, the current one is shown again and the edit is dropped. Otherwise a
        // blank record is set up and browse mode is restored.
        if (hasHits()) {
            BibGrd_Click();
        } else {
            InitNewRecord();
            SetBrowseMode();
        }
        TxtTj->setFocus();
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcEdit::CmdDel_Click() {
    try {
        if (!hasHits()) return;
        if (!ui::dialogs().askYesNo(QStringLiteral("您确认要删除这条书目吗？"), {}, ui::Icon::Information)) return;
        m_hits.deleteCurrent();
        m_hits.moveFirst();
        // The deletion is shown in the grid before updateBatch stores it. If the store fails, the
        // message follows and no blank record is set up.
        BandGrd(m_hits, 1);
        m_hits.updateBatch();
        InitNewRecord();
        SetBrowseMode();
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcEdit::CmdMout_Click() {
    try {
        if (!hasHits()) return;
        // Stores every pending change of the hit recordset in one batch.
        m_hits.updateBatch();
        ui::dialogs().info(QStringLiteral("MARC数据保存成功！"));
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcEdit::CmdMin_Click() {
    if (!hasHits()) return;
    try {
        ui::FileRequest request;
        request.title = QStringLiteral("保存为Marc文件");
        request.filter = QStringLiteral("MARC文件|*.ISO|文本文件|*.TXT|所有文件|*.*");
        request.fileName = QStringLiteral("Folium");
        const std::optional<QString> path = ui::dialogs().saveFileName(request);
        // A cancelled dialog writes nothing.
        if (!path) return;
        QStringList records;
        for (int r = 0; r < m_hits.recordCount(); ++r) {
            const QVariant v = m_hits.valueAt(r, m_hits.columnIndex(QStringLiteral("marc")));
            // Each hit's marc column becomes one entry, with Null written as an empty string, so
            // the count reported equals the hit count.
            records << (v.isNull() ? QString() : v.toString());
        }
        marcbatch::WriteHitsFile(*path, records);
        // The current hit is shown again after writing.
        BibGrd_Click();
        ui::dialogs().info(QStringLiteral("保存成功，共[%1]条记录！").arg(records.size()));
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("存为文件错误：") + folium::describe(e));
    }
}

// ---- keys and closing ------------------------------------------------------------

bool frm_MrcEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter moves focus to the server list, and the FocusOut then takes the count. Backspace,
        // keys with Control and keys without text pass through. Any other key that is not a single
        // ASCII digit beeps and is eaten.
        if (watched == Txtsl) {
            if (enter) {
                Lst->setFocus();  // leaving the box takes the count
                return true;
            }
            const QString t = key->text();
            if (key->key() == Qt::Key_Backspace || t.isEmpty() || (key->modifiers() & Qt::ControlModifier)) return false;
            // isDigit alone would pass digits outside ASCII, such as full-width ones, so the
            // character must also be below 0x80.
            if (!(t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 0x80)) {
                QApplication::beep();
                return true;
            }
            return false;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The count is taken on FocusOut, and the event still goes on to the base class.
        if (watched == Txtsl) Txtsl_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// A fetch in progress is stopped, and waited for, before the window goes.
void frm_MrcEdit::closeEvent(QCloseEvent* event) {
    // A close during a fetch stops the fetch and marks the window to close once it ends. This
    // close is ignored.
    if (m_fetching) {
        m_closeAfterFetch = true;
        CmdStop_Click();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape goes through reject, so it gets the same deferred close as the close box.
void frm_MrcEdit::reject() {
    if (m_fetching) {
        m_closeAfterFetch = true;
        CmdStop_Click();
        return;
    }
    QDialog::reject();
}

}  // namespace folium::quillset
