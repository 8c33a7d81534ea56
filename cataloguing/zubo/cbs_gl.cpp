/*
 * Maintains the publisher list in a fixed-size dialog. The constructor lays out a search row, four
 * action buttons and a seven-column grid, then Form_Load opens the form's own connection and reads
 * every publisher. m_rows is the one list the grid shows, and GridShowdata redraws the grid from
 * it; requery refills it either from all publishers or from the remembered search. Search, add,
 * modify and delete each reread through refresh, which reopens a missing connection and empties
 * the grid when a read fails. Add and modify set the session's publisherMode before the entry form
 * is built and shown through m_runEntry.
 */
#include "cbs_gl.h"

#include "cataloguing/forms/cbs_tj.h"
#include "cataloguing/forms/form_button.h"
#include "common/widgets/help_file.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/typed_search.h"
#include "common/db/own_connection.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "cataloguing/routines/catalogue_session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace folium::zubo {

namespace {

// Heading and width (in twips, as the list was laid out; 15 twips to a pixel).
struct Column {
    // Heading of the grid column at the same index; GridShowdata fills cell c from field c of each
    // publisher.
    const char16_t* heading;
    // Zero leaves the column at the width the grid's fitting gives it, because gridshowhead sets
    // only positive widths.
    int twips;
};
// Seven entries, matching the seven columns that GridShowdata and gridshowhead loop over; 1000
// twips make 1000 / 15 = 66 pixels in integer division.
const Column kColumns[] = {{u"ISBN代码", 1000}, {u"出版社", 1800}, {u"出版地", 800}, {u"地   址", 2000},
                           {u"电   话", 0},     {u"邮   编", 0},    {u"备   注", 2000}};
constexpr int kTwipsPerPixel = 15;

}  // namespace

cbs_gl::cbs_gl(cat::CatalogueSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_session(session) {
    setObjectName(QStringLiteral("cbs_gl"));
    ui::setHelpSection(*this, QStringLiteral("before-first-loan"));
    setWindowTitle(QStringLiteral("出版社管理"));
    m_runEntry = [](catforms::cbs_tj& form) { form.exec(); };

    auto* search = new QGroupBox(QStringLiteral("查　询"), this);
    cb_lx = new QComboBox(search);
    cb_lx->setObjectName(QStringLiteral("cb_lx"));
    cb_lx->addItems(isbn::kPublisherSearchFields);
    cb_bj = new QComboBox(search);
    cb_bj->setObjectName(QStringLiteral("cb_bj"));
    cb_bj->addItems(isbn::kPublisherCompareOps);
    Text1 = new QLineEdit(search);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(180);
    cmb_cz = new QPushButton(QStringLiteral("查找(&F)"), search);
    cmb_cz->setObjectName(QStringLiteral("cmb_cz"));
    // As the dialog's default button, 查找 is pressed by Enter in the search box.
    cmb_cz->setDefault(true);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->addWidget(cb_lx);
    searchRow->addWidget(cb_bj);
    searchRow->addWidget(Text1, 1);
    searchRow->addWidget(cmb_cz);

    auto* actions = new QGroupBox(QStringLiteral("操　作"), this);
    cmb_xz = catforms::commandButton(actions, "cmb_xz", "新增(&A)");
    cmb_xg = catforms::commandButton(actions, "cmb_xg", "修改(&M)");
    cmb_sc = catforms::commandButton(actions, "cmb_sc", "删除(&D)");
    cmb_gb = catforms::commandButton(actions, "cmb_gb", "关闭(&C)");
    auto* actionRow = new QHBoxLayout(actions);
    for (QPushButton* b : {cmb_xz, cmb_xg, cmb_sc, cmb_gb}) actionRow->addWidget(b);

    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setToolTip(QStringLiteral("双击修改出版社信息"));
    // Cells are read-only; changes go through the entry form opened by 修改 or by a double click.
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::keepColumnsFitted(*MSFlexGrid1);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->verticalHeader()->setVisible(false);
    // 300 twips give rows 300 / 15 = 20 pixels high, both as the least and as the default height.
    MSFlexGrid1->verticalHeader()->setMinimumSectionSize(300 / kTwipsPerPixel);
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(300 / kTwipsPerPixel);
    MSFlexGrid1->setMinimumSize(760, 360);

    auto* top = new QHBoxLayout;
    top->addWidget(search, 1);
    top->addWidget(actions);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MSFlexGrid1, 1);

    connect(cmb_cz, &QPushButton::clicked, this, &cbs_gl::cmb_cz_Click);
    connect(cmb_xz, &QPushButton::clicked, this, &cbs_gl::cmb_xz_Click);
    connect(cmb_xg, &QPushButton::clicked, this, &cbs_gl::cmb_xg_Click);
    connect(cmb_sc, &QPushButton::clicked, this, &cbs_gl::cmb_sc_Click);
    connect(cmb_gb, &QPushButton::clicked, this, &cbs_gl::cmb_gb_Click);
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        // With no publisher the grid still shows one blank line, so a double click on it opens
        // nothing.
        if (!m_rows.isEmpty()) cmb_xg_Click();
    });

    // The box takes no more than the column of the chosen field holds.
    ui::fitToChosenColumn(Text1, {cb_lx}, [this] { return isbn::PublisherSearchColumn(cb_lx->currentText()); });

    // Both boxes start at their first item. GridShowdata then draws the headings and the blank
    // line before the opening read, so the grid has them even when that read fails; Form_Load's
    // result is not used here.
    cb_lx->setCurrentIndex(0);
    cb_bj->setCurrentIndex(0);
    GridShowdata();
    Form_Load();
}

cbs_gl::~cbs_gl() = default;

bool cbs_gl::Form_Load() {
    // The form's own connection and every publisher; a failure is told and the list does not open.
    return ui::readAtOpening(*this, [this] {
        // The connection is opened first because requery reads through it.
        m_conn = db::openOwnConnection(m_session.connectString);
        requery();
    });
}

void cbs_gl::requery() {
    // Once a search has run, m_searched stays true, so every later reread after add, modify or
    // delete repeats that search with the saved field, operator and text instead of listing all
    // publishers.
    m_rows = m_searched ? isbn::SearchPublishers(*m_conn, m_field, m_op, m_text) : isbn::AllPublishers(*m_conn);
    GridShowdata();
}

void cbs_gl::GridShowdata() {
    MSFlexGrid1->clearContents();
    // With no publisher the grid keeps one empty line under its heading.
    MSFlexGrid1->setRowCount(m_rows.isEmpty() ? 1 : int(m_rows.size()));
    MSFlexGrid1->setColumnCount(7);
    for (int r = 0; r < m_rows.size(); ++r) {
        const QStringList fields = m_rows[r].fields();
        // value(c) gives an empty string where a publisher has fewer than seven fields.
        for (int c = 0; c < 7; ++c) MSFlexGrid1->setItem(r, c, new QTableWidgetItem(fields.value(c)));
    }
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // As in a grid with a fixed heading row, the first line is current once rows are shown.
    MSFlexGrid1->setCurrentCell(m_rows.isEmpty() ? -1 : 0, m_rows.isEmpty() ? -1 : 0);
    gridshowhead();
}

void cbs_gl::gridshowhead() {
    QStringList headings;
    for (const Column& c : kColumns) headings << QString::fromUtf16(c.heading);
    MSFlexGrid1->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < 7; ++c)
        if (kColumns[c].twips > 0) MSFlexGrid1->setColumnWidth(c, kColumns[c].twips / kTwipsPerPixel);
    ui::fitColumnsToHeadings(*MSFlexGrid1);
}

std::optional<isbn::Publisher> cbs_gl::currentLine() const {
    const int row = MSFlexGrid1->currentRow();
    // nullopt for an empty list, for no current row, or for a row past the list.
    if (m_rows.isEmpty() || row < 0 || row >= m_rows.size()) return std::nullopt;
    return m_rows[row];
}

void cbs_gl::cmb_cz_Click() {
    refresh([this] {
        // The search runs before any state changes. If it throws, the remembered query and m_rows
        // stay as they were until refresh's failure path empties the list.
        const QList<isbn::Publisher> found =
            isbn::SearchPublishers(*m_conn, cb_lx->currentText(), cb_bj->currentText(), Text1->text());
        // The criteria are copied out of the boxes, so later rereads repeat this search even after
        // the boxes are edited.
        m_searched = true;
        m_field = cb_lx->currentText();
        m_op = cb_bj->currentText();
        m_text = Text1->text();
        m_rows = found;
        GridShowdata();
    });
}

// The second lambda is the failure path: it clears m_rows and redraws, leaving only the blank line
// and nothing to choose.
void cbs_gl::refresh(const std::function<void()>& read) {
    ui::refreshList(
        *MSFlexGrid1,
        [this, &read] {
            // A connection dropped by 关闭, or never opened, is opened again before the read.
            if (!m_conn) m_conn = db::openOwnConnection(m_session.connectString);
            read();
        },
        [this] {
            m_rows.clear();
            GridShowdata();
        });
}

void cbs_gl::cmb_xz_Click() {
    // Adding passes no publisher to the entry form.
    runEntryForm(cat::kPublisherAdd, std::nullopt);
}

void cbs_gl::cmb_xg_Click() {
    const std::optional<isbn::Publisher> line = currentLine();
    if (!line) return;
    runEntryForm(cat::kPublisherModify, line);
}

void cbs_gl::runEntryForm(const char* mode, const std::optional<isbn::Publisher>& line) {
    // The mode goes onto the shared session before the form is built from that session.
    m_session.publisherMode = QString::fromLatin1(mode);
    {
        catforms::cbs_tj form(m_session, line, this);
        m_runEntry(form);
    }
    refresh([this] { requery(); });
}

void cbs_gl::cmb_sc_Click() {
    const std::optional<isbn::Publisher> line = currentLine();
    if (!line) return;
    if (!ui::dialogs().askOkCancel(QStringLiteral("你确定要删除此记录吗？"), QStringLiteral("确认删除"),
                                   ui::Icon::Exclamation))
        return;
    try {
        // On failure the message is shown and the grid keeps its rows unchanged; only a successful
        // delete rereads.
        isbn::DeletePublisher(*m_conn, *line);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return;
    }
    refresh([this] { requery(); });
}

void cbs_gl::cmb_gb_Click() {
    // Drops the form's connection; a later refresh would open a new one.
    m_conn.reset();
    close();
}

}  // namespace folium::zubo
