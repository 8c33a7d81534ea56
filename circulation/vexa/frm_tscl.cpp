/*
 * Runs the book search window. The typed text and the chosen field start a title search, and the
 * first title found is selected. Its copies are then read, and either the first copy or the one
 * whose barcode was searched is selected, followed by that copy's current loan. Control flows from
 * a click through selectTitle, selectScxx, selectCopy and showJsjl, each step filling labels and
 * the next grid. The open flags, the copy set and the selected record indexes are shared state
 * that the handlers and saveStatus check before reading a record. Each grid keeps row 0 for
 * headings and column 0 for a mark, so grid row n shows record n - 1.
 */
#include "frm_tscl.h"

#include "common/catalogue/book_search.h"
#include "circulation/queries/card_queries.h"
#include "flex_grid.h"
#include "circulation/queries/para_list.h"
#include "title_list.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/dialogs/dialogs.h"
#include "common/text/call_number.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/rows_grid.h"
#include "common/widgets/typed_search.h"
#include "common/widgets/screen_place.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folium::circ {
namespace {

// A null cell stays blank whatever its column. A column listed as both money and date is formatted
// as money.
QString columnText(const db::Row& row, int column, const QList<int>& moneyColumns, const QList<int>& dateColumns) {
    if (row.isNull(column)) return {};
    if (moneyColumns.contains(column)) return moneyText(row, column);
    if (dateColumns.contains(column)) return db::dateText(row.date(column));
    return row.value(column).toString();
}

// Records first … first + count - 1 of t in rows first + 1 on.
void addRows(FlexGrid* grid, const db::ResultTable& t, int first, int count, const QList<int>& moneyColumns = {},
             const QList<int>& dateColumns = {}) {
    // The +1s skip the heading row and mark column: first 0 and count 3 give 4 rows, with records
    // 0 to 2 in grid rows 1 to 3. The column count only grows here, so extra columns set earlier
    // survive.
    grid->setRowCount(first + count + 1);
    grid->setColumnCount(qMax(grid->columnCount(), t.columnCount() + 1));
    for (int r = first; r < first + count; ++r)
        for (int c = 0; c < t.columnCount(); ++c)
            grid->setText(r + 1, c + 1, columnText(t.row(r), c, moneyColumns, dateColumns));
}

// Cells are cleared and the column count set exactly before the rows go in, so nothing of an
// earlier, wider result stays visible.
void fillTable(FlexGrid* grid, const db::ResultTable& t, const QList<int>& moneyColumns = {},
               const QList<int>& dateColumns = {}) {
    grid->clearContents();
    grid->setColumnCount(t.columnCount() + 1);
    addRows(grid, t, 0, t.rowCount(), moneyColumns, dateColumns);
}

}  // namespace

// The signal goes out before the list opens, so a listener reacts as soon as the operator drops
// the list down.
void StatusCombo::showPopup() {
    emit droppedDown();
    QComboBox::showPopup();
}

// The copy-status list is read last. When that read fails the constructor returns at once, leaving
// the drop-down empty, the grid headings unset and the window unplaced.
FrmTscl::FrmTscl(db::Database& db, QWidget* parent)
    : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_tscl"));
    setWindowTitle(QStringLiteral("图书检索及处理"));

    auto* input = new QGroupBox(QStringLiteral("输入区"));
    auto* il = new QHBoxLayout(input);
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setToolTip(QStringLiteral("输入待检索关键字的部分或全部，系统采用模糊查找！"));
    m_text->installEventFilter(this);
    il->addWidget(m_text, 1);
    const QStringList captions = {QStringLiteral("题名"), QStringLiteral("条码号"), QStringLiteral("分类号"),
                                  QStringLiteral("著者"), QStringLiteral("丛书名"), QStringLiteral("ISBN")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* o = new QRadioButton(captions[i]);
        o->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        connect(o, &QRadioButton::clicked, m_text, [this] { m_text->setFocus(); });
        m_options << o;
        il->addWidget(o);
    }
    m_options[0]->setChecked(true);
    // The box takes no more than the chosen option's column holds.
    ui::fitToChosenColumn(m_text, QList<QWidget*>(m_options.begin(), m_options.end()), [this] { return catalogue::searchedColumn(catalogue::SearchOption(option())); });
    auto* find = new QPushButton(QStringLiteral("检索(&F)"));
    find->setObjectName(QStringLiteral("Command3"));
    find->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, &FrmTscl::search);
    il->addWidget(find);

    m_titleFrame = new QGroupBox;
    m_titles = new ui::RowsGrid(QStringLiteral("mrd"));
    (new QVBoxLayout(m_titleFrame))->addWidget(m_titles);
    // The titles after the first screen come in while the operator looks at it; the
    // count is shown as soon as it is known.
    m_titleList = new TitleList(db, m_titles, this);
    // The title count arrives after the first screen, so the frame caption is rewritten when it
    // comes.
    connect(m_titleList, &TitleList::counted, this, [this] { showHeadSm(); });
    connect(m_titleList, &TitleList::failed, this, [](const QString& message) { ui::dialogs().messageBox(message); });
    m_copyFrame = new QGroupBox;
    m_copies = new FlexGrid(QStringLiteral("srd"));
    (new QVBoxLayout(m_copyFrame))->addWidget(m_copies);

    auto* details = new QGroupBox(QStringLiteral("图书资料"));
    auto* dl = new QGridLayout(details);
    // Each caption goes in column col * 2 with its value label to its right, giving two
    // caption/value pairs per row for col 0 and 1.
    auto value = [&](const QString& caption, const QString& name, int row, int col) {
        auto* l = new QLabel;
        l->setObjectName(name);
        l->setMinimumWidth(120);
        dl->addWidget(new QLabel(caption), row, col * 2);
        dl->addWidget(l, row, col * 2 + 1);
        return l;
    };
    m_title = value(QStringLiteral("题　名："), QStringLiteral("lblTitle"), 0, 0);
    m_series = value(QStringLiteral("丛书名："), QStringLiteral("lblSeries"), 1, 0);
    m_author = value(QStringLiteral("著　者："), QStringLiteral("lblAuthor"), 2, 0);
    m_year = value(QStringLiteral("出版年："), QStringLiteral("lblYear"), 3, 0);
    m_callNumber = value(QStringLiteral("索书号："), QStringLiteral("lblCallNumber"), 0, 1);
    m_location = value(QStringLiteral("藏　址："), QStringLiteral("lblLocation"), 1, 1);
    m_price = value(QStringLiteral("单价："), QStringLiteral("lblPrice"), 2, 1);
    m_setPrice = value(QStringLiteral("套价："), QStringLiteral("lblSetPrice"), 3, 1);
    m_status = new StatusCombo;
    m_status->setObjectName(QStringLiteral("Combo1"));
    m_status->setEditable(true);
    m_status->setToolTip(QStringLiteral("修改选中图书的状态"));
    QPalette red = m_status->palette();
    red.setColor(QPalette::Text, Qt::red);
    red.setColor(QPalette::ButtonText, Qt::red);
    m_status->setPalette(red);
    dl->addWidget(new QLabel(QStringLiteral("状　态：")), 4, 0);
    dl->addWidget(m_status, 4, 1);

    auto* circulation = new QGroupBox(QStringLiteral("流通信息"));
    m_loan = new FlexGrid(QStringLiteral("grd"));
    m_loan->setMaximumHeight(90);
    (new QVBoxLayout(circulation))->addWidget(m_loan);

    m_save = new QPushButton(QStringLiteral("保存(&S)"));
    m_save->setObjectName(QStringLiteral("Command1"));
    // Saving stays off until the status list is dropped down while the open copy set holds at
    // least one copy.
    m_save->setEnabled(false);
    m_save->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"));
    close->setObjectName(QStringLiteral("Command2"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(close);

    auto* right = new QVBoxLayout;
    right->addWidget(details);
    right->addWidget(circulation);
    right->addLayout(buttons);
    auto* lower = new QHBoxLayout;
    lower->addWidget(m_copyFrame, 3);
    lower->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(input);
    layout->addWidget(m_titleFrame, 1);
    layout->addLayout(lower, 1);

    connect(m_titles, &QAbstractItemView::clicked, this, [this](const QModelIndex& cell) { selectTitle(cell.row()); });
    connect(m_copies, &QTableWidget::cellClicked, this, [this](int row, int) { selectCopy(row); });
    // Opening the list counts as starting an edit, so that is what enables saving.
    connect(m_status, &StatusCombo::droppedDown, this, [this] {
        if (m_copySetOpen && m_copySet.rowCount() > 0) m_save->setEnabled(true);
    });
    connect(m_status, &QComboBox::activated, this, [this] {
        if (m_copySetOpen && m_copySet.rowCount() > 0)
            ui::dialogs().messageBox(QString::fromUtf8(catalogue::kStatusWarning), QString(), ui::Icon::Exclamation);
    });
    connect(m_save, &QPushButton::clicked, this, &FrmTscl::saveStatus);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // Without the status list no new status can be checked, so the rest of setup is skipped.
    if (!ui::readAtOpening(*this, [this] { m_statusList = readParaList(m_db, QStringLiteral("gczt")); })) return;
    m_status->clear();
    m_status->addItems(m_statusList);
    m_status->setCurrentIndex(-1);
    showHeadSm();
    showHeadSc();
    showHeadJs();
    // Over the main window's work area: its menu bar and toolbar stay in sight.
    ui::placeWorkingWindow(*this, QSize(980, 680), parent);
}

// Returns the checked field's index in caption order, falling back to 0 (title) if none is
// checked.
int FrmTscl::option() const {
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i]->isChecked()) return i;
    return 0;
}

void FrmTscl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_text->setFocus();
}

bool FrmTscl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && event->type() == QEvent::FocusIn) {
        // The call is queued, so the selection happens after the focus event has been handled.
        QMetaObject::invokeMethod(m_text, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (watched == m_text && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter is consumed so that the dialog does not handle it as well.
            search();
            return true;
        }
        // Backspace is excluded because it carries a control character as text. Every character of
        // any other key must pass barcodeKeyAccepted for the chosen field, or the whole key is
        // dropped with a beep.
        if (!key->text().isEmpty() && key->key() != Qt::Key_Backspace) {
            for (const QChar c : key->text())
                if (!catalogue::barcodeKeyAccepted(catalogue::SearchOption(option()), c)) {
                    QApplication::beep();
                    return true;
                }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmTscl::search() {
    const QString text = m_text->text().trimmed();
    // The trimmed text is written back, so the box shows exactly what is searched.
    m_text->setText(text);
    if (text.isEmpty()) ui::dialogs().messageBox(QString::fromUtf8(kEmptySearchText), QString(), ui::Icon::Information);
    else if (!ui::refuseUnsearchableText({m_text})) showTsxx(text);
    m_text->setFocus();
}

void FrmTscl::showTsxx(const QString& text) {
    try {
        // start() throws on failure, so the open flag and the remembered barcode change only after
        // it succeeds. The barcode is kept only for a barcode search, for selectScxx to find its
        // copy.
        m_titleList->start(catalogue::titleSearch(m_db.kind(), catalogue::SearchOption(option()), text));
        m_titleSetOpen = true;
        m_searchedBarcode = catalogue::SearchOption(option()) == catalogue::SearchOption::Barcode ? text : QString();
    } catch (const std::exception& e) {
        // With the set closed, selectTitle ignores clicks on the old title rows.
        m_titleSetOpen = false;
        ui::dialogs().messageBox(QString::fromUtf8(e.what()));
        dropCopies();
        return;
    }
    // With no rows, the labels and grids of the previous search stay as they were and only the
    // text is selected for retyping.
    if (m_titleList->rows().rowCount() == 0) {
        ui::dialogs().messageBox(QString::fromUtf8(kBookNotFound), QStringLiteral("输入提示"), ui::Icon::Information);
        m_text->selectAll();
        return;
    }
    showHeadSm();
    m_titles->setCurrentCell(1, 1);
    selectTitle(1);
}

// A null value keeps the label's earlier text rather than blanking it.
void FrmTscl::setLabel(QLabel* label, const QVariant& value) {
    if (!value.isNull()) label->setText(value.toString());
}

// Grid row n maps to record n - 1, so clicking row 3 selects record 2; row 0 and rows past the end
// are ignored. Columns 0 to 4 fill the labels, and column 5 is the key that selectScxx reads
// copies by. Location and status are blanked first because the new title may have no copy to fill
// them. Any failure drops the copies and loan.
void FrmTscl::selectTitle(int row) {
    const db::ResultTable& titles = m_titleList->rows();
    if (!m_titleSetOpen || titles.rowCount() == 0 || row < 1 || row > titles.rowCount()) return;
    try {
        m_titleRow = row - 1;
        setLabel(m_title, titles.value(m_titleRow, 0));
        setLabel(m_series, titles.value(m_titleRow, 1));
        setLabel(m_author, titles.value(m_titleRow, 2));
        setLabel(m_year, titles.value(m_titleRow, 3));
        setLabel(m_callNumber, titles.value(m_titleRow, 4));
        m_location->clear();
        m_status->setCurrentIndex(-1);
        m_status->setEditText(QString());
        selectScxx(titles.value(m_titleRow, 5).toString());
        m_titles->markRow(row, QStringLiteral("√"));
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QString::fromUtf8(e.what()));
        dropCopies();
    }
}

// Resets all copy state together so that selectCopy and saveStatus find no copy, and the loan grid
// goes with it.
void FrmTscl::dropCopies() {
    m_copySet = {};
    m_copySetOpen = false;
    m_copyRow = -1;
    m_save->setEnabled(false);
    m_copies->clearToTwoRows();
    showHeadSc();
    ui::markNotRead(*m_copies);
    dropLoan();
}

void FrmTscl::dropLoan() {
    m_loan->clearToTwoRows();
    showHeadJs();
    ui::markNotRead(*m_loan);
}

// m_copyRow resets at once because a record index of the old set means nothing in the new one.
void FrmTscl::selectScxx(const QString& kzh) {
    m_copySet = catalogue::copiesOf(m_db, kzh);
    m_copySetOpen = true;
    m_copyRow = -1;
    if (m_copySet.rowCount() == 0) {
        m_save->setEnabled(false);
        m_copies->clearToTwoRows();
        showHeadSc();
        return;
    }
    fillTable(m_copies, m_copySet, {3, 4});
    showHeadSc();
    // A search by barcode selects the copy searched for; otherwise the first.
    const int row = catalogue::copyRecordOf(m_copySet, m_searchedBarcode) + 1;
    // A record index of 2 becomes grid row 3. A negative index gives row 0 or less and falls back
    // to row 1.
    m_copies->setCurrentCell(row > 0 ? row : 1, 1);
    selectCopy(row > 0 ? row : 1);
}

// Uses the same row mapping as selectTitle. Copy columns are 0 barcode, 1 status, 2 location, 3
// and 4 the prices, and 5 the volume. The call number shown joins the title's call number with the
// copy's volume. The barcode drives the loan lookup.
void FrmTscl::selectCopy(int row) {
    if (!m_copySetOpen || m_copySet.rowCount() == 0 || row < 1 || row > m_copySet.rowCount()) return;
    try {
        m_copyRow = row - 1;
        const QVariant zt = m_copySet.value(m_copyRow, 1);
        if (!zt.isNull()) m_status->setEditText(zt.toString());
        setLabel(m_location, m_copySet.value(m_copyRow, 2));
        const db::Row copy = m_copySet.row(m_copyRow);
        if (!copy.isNull(3)) m_price->setText(moneyText(copy, 3));
        if (!copy.isNull(4)) m_setPrice->setText(moneyText(copy, 4));
        setLabel(m_callNumber, text::copyCallNumber(m_titleList->rows().value(m_titleRow, 4), m_copySet.value(m_copyRow, 5)));
        showJsjl(m_copySet.value(m_copyRow, 0).toString());
        m_copies->markRow(row, QStringLiteral("√"));
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QString::fromUtf8(e.what()));
    }
}

// Loan columns 3 and 4 (loan and due dates) are date-formatted. With no loan the grid is emptied
// and the search text selected for the next entry. A failure marks the grid as not read.
void FrmTscl::showJsjl(const QString& tmh) {
    try {
        const db::ResultTable loan = catalogue::currentLoan(m_db, tmh);
        if (loan.rowCount() == 0) {
            m_loan->clearToTwoRows();
            showHeadJs();
            m_text->selectAll();
            return;
        }
        fillTable(m_loan, loan, {}, {3, 4});
        showHeadJs();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QString::fromUtf8(e.what()));
        dropLoan();
    }
}

// Width 0 hides grid column 6, which holds data column 5, the title key. The caption changes only
// while a title set is open, so a failed search leaves the previous one.
void FrmTscl::showHeadSm() {
    // Rows 300 twips high, as every row of the grid is.
    m_titles->setHeads({QStringLiteral("  "), QStringLiteral("题名"), QStringLiteral("丛书名"), QStringLiteral("著者"),
                        QStringLiteral("出版年"), QStringLiteral("分类号"), QString(), QStringLiteral("页码")},
                       {300, 2200, 1000, 800, 600, 600, 0, 550});
    // Until the count is known the caption is empty.
    if (m_titleSetOpen)
        m_titleFrame->setTitle(m_titleList->count() >= 0 ? QStringLiteral("检中[%1]种图书").arg(m_titleList->count())
                                                         : QString());
}

// Forcing 7 columns overrides whatever fillTable set.
void FrmTscl::showHeadSc() {
    m_copies->setColumnCount(7);
    m_copies->setHeadings({QStringLiteral("  "), QStringLiteral("条码号"), QStringLiteral("状态"),
                           QStringLiteral("藏址"), QStringLiteral("单价"), QStringLiteral("套价"),
                           QStringLiteral("卷册")});
    m_copies->setWidthsTwips({400, 1500, 800, 1000, 800, 800, 800});
    m_copies->setMinRowHeightTwips(300);
    if (m_copySetOpen) m_copyFrame->setTitle(QStringLiteral("共有[%1]本图书").arg(m_copySet.rowCount()));
}

void FrmTscl::showHeadJs() {
    m_loan->setColumnCount(6);
    m_loan->setHeadings({QString(), QStringLiteral("读者证号"), QStringLiteral("读者姓名"),
                         QStringLiteral("读者单位"), QStringLiteral("借出日期"), QStringLiteral("应还日期")});
    m_loan->setWidthsTwips({0, 750, 800, 800, 1000, 1000});
    m_loan->setMinRowHeightTwips(300);
}

// Needs a selected copy of the open set. changeCopyStatus receives the barcode, the stored status,
// the typed status and the status list. Any outcome but Saved shows its message and returns focus
// to the drop-down. After a save, record m_copyRow and grid column 2 of row m_copyRow + 1 take the
// new status, so reselecting the copy shows it without a reread.
void FrmTscl::saveStatus() {
    if (!m_copySetOpen || m_copyRow < 0 || m_copyRow >= m_copySet.rowCount()) return;
    try {
        const QString status = m_status->currentText();
        const catalogue::StatusChange change = catalogue::changeCopyStatus(m_db, m_copySet.value(m_copyRow, 0).toString(),
                                                     m_copySet.value(m_copyRow, 1), status, m_statusList);
        if (change.outcome != catalogue::StatusOutcome::Saved) {
            ui::dialogs().messageBox(change.message, QString(), ui::Icon::Information);
            m_status->setFocus();
            return;
        }
        m_copySet.rows[m_copyRow][1] = status;
        m_copies->setText(m_copyRow + 1, 2, status);
        m_text->setFocus();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QString::fromUtf8(e.what()));
    }
}

// The window deletes itself when closed, and the caller gets the pointer only when showRead
// succeeds.
FrmTscl* showBookSearch(QWidget* parent, db::Database& db) {
    auto* form = new FrmTscl(db, parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    return ui::showRead(form) ? form : nullptr;
}

}  // namespace folium::circ
