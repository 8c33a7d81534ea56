/*
 * Lets the reservations desk pick one copy of a book. search turns the text and the chosen option
 * into a catalogue::titleSearch that m_titleList loads into mrd. selectTitle reads the title's
 * copies into m_copies and srd, selectCopy shows one copy's details and its current loan in jrd,
 * and Command1_Click writes the copy's barcode to the session and accepts. Grid rows are 1-based
 * because row 0 holds headings, while m_titleRow and m_copyRow are 0-based record indexes.
 * m_copiesOpen and m_searchedBarcode carry state from one step to the next.
 */
#include "frm_yjts.h"

#include "common/catalogue/book_search.h"
#include "circulation/vexa/flex_grid.h"
#include "circulation/vexa/title_list.h"
#include "common/db/row.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/rows_grid.h"
#include "common/widgets/typed_search.h"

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

namespace folium::vexa {

namespace {

// Records first … first + count - 1 of t in rows first + 1 on.
void addRows(circ::FlexGrid* grid, const db::ResultTable& t, int first, int count, const QList<int>& money = {},
             const QList<int>& dates = {}) {
    // At least two rows, the headings plus one blank row; otherwise one per record after row 0, so
    // first 0 with count 3 gives 4 rows. The column count only ever grows here.
    grid->setRowCount(std::max(2, first + count + 1));
    grid->setColumnCount(std::max(grid->columnCount(), t.columnCount() + 1));
    for (int r = first; r < first + count; ++r)
        for (int c = 0; c < t.columnCount(); ++c) {
            const QVariant v = t.value(r, c);
            QString text = v.toString();
            // A null shows as empty. Indexes in money and dates are result columns, and each lands
            // in grid column c + 1.
            if (v.isNull()) text.clear();
            else if (money.contains(c)) text = db::moneyValue(v).toString();
            else if (dates.contains(c)) text = db::readDate(v).toString(QStringLiteral("yyyy-MM-dd"));
            grid->setText(r + 1, c + 1, text);
        }
}

void fillWithBlankRow(circ::FlexGrid* grid, const db::ResultTable& t, const QList<int>& money = {},
                      const QList<int>& dates = {}) {
    // The grid is cleared and sized to exactly the table's columns plus the marker column, then
    // every record is written.
    grid->clearContents();
    grid->setColumnCount(t.columnCount() + 1);
    addRows(grid, t, 0, t.rowCount(), money, dates);
}

}  // namespace

frm_yjts::frm_yjts(VexaSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frm_yjts"));
    setWindowTitle(QStringLiteral("选择预借图书"));
    auto* layout = new QGridLayout(this);

    auto* searchBox = new QGroupBox(QStringLiteral("检索"), this);
    auto* searchRow = new QHBoxLayout(searchBox);
    Text1 = new QLineEdit(searchBox);
    Text1->setObjectName(QStringLiteral("Text1"));
    searchRow->addWidget(Text1, 1);
    // option() returns a button's position and casts it to catalogue::SearchOption, so this order
    // must match that enum.
    const char* options[] = {"题名", "条码号", "分类号", "著者", "丛书名"};
    for (int i = 0; i < 5; ++i) {
        Option[i] = new QRadioButton(QString::fromUtf8(options[i]), searchBox);
        Option[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        searchRow->addWidget(Option[i]);
        // Picking an option returns focus to the search box, ready for typing.
        connect(Option[i], &QRadioButton::clicked, this, [this] { Text1->setFocus(); });
    }
    Option[0]->setChecked(true);
    // The box takes no more than the chosen option's column holds.
    ui::fitToChosenColumn(Text1, QList<QWidget*>(std::begin(Option), std::end(Option)),
                          [this] { return catalogue::searchedColumn(catalogue::SearchOption(option())); });
    auto* find = new QPushButton(QStringLiteral("检索(&F)"), searchBox);
    find->setAutoDefault(false);
    searchRow->addWidget(find);
    connect(find, &QPushButton::clicked, this, &frm_yjts::search);
    layout->addWidget(searchBox, 0, 0, 1, 2);

    auto* titleBox = new QGroupBox(QStringLiteral("图书列表"), this);
    auto* titleLayout = new QVBoxLayout(titleBox);
    mrd = new ui::RowsGrid(QStringLiteral("mrd"), titleBox);
    titleLayout->addWidget(mrd);
    // The titles after the first screen come in while the operator looks at it.
    m_titleList = new circ::TitleList(db, mrd, this);
    connect(m_titleList, &circ::TitleList::failed, this, [](const QString& message) { ui::dialogs().messageBox(message); });
    layout->addWidget(titleBox, 1, 0, 1, 2);

    auto* detailBox = new QGroupBox(QStringLiteral("图书资料"), this);
    auto* detail = new QGridLayout(detailBox);
    const char* captions[] = {"题　名：", "丛书名：", "著　者：", "出版年：", "索书号：", "藏　址：", "单　价："};
    for (int i = 0; i < 7; ++i) {
        m_values[i] = new QLabel(detailBox);
        detail->addWidget(new QLabel(QString::fromUtf8(captions[i]), detailBox), i, 0);
        detail->addWidget(m_values[i], i, 1);
    }
    status = new QLabel(detailBox);
    status->setObjectName(QStringLiteral("LblZt"));
    detail->addWidget(new QLabel(QStringLiteral("状　态："), detailBox), 7, 0);
    detail->addWidget(status, 7, 1);
    layout->addWidget(detailBox, 2, 0);

    auto* right = new QVBoxLayout;
    auto* copyBox = new QGroupBox(QStringLiteral("书册信息"), this);
    auto* copyLayout = new QVBoxLayout(copyBox);
    srd = new circ::FlexGrid(QStringLiteral("srd"), copyBox);
    copyLayout->addWidget(srd);
    right->addWidget(copyBox, 2);
    auto* loanBox = new QGroupBox(QStringLiteral("借阅信息"), this);
    auto* loanLayout = new QVBoxLayout(loanBox);
    jrd = new circ::FlexGrid(QStringLiteral("jrd"), loanBox);
    loanLayout->addWidget(jrd);
    right->addWidget(loanBox, 1);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("选定(&S)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* b : {Command1, Command2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    layout->addLayout(right, 2, 1);

    connect(Command1, &QPushButton::clicked, this, &frm_yjts::Command1_Click);
    // Esc also rejects, so gReserveBarcode keeps its earlier value.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);  // Esc too
    connect(mrd, &QAbstractItemView::clicked, this, [this](const QModelIndex& cell) { selectTitle(cell.row()); });
    connect(srd, &QTableWidget::cellClicked, this, [this](int row, int) { selectCopy(row); });
    connect(srd, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { srd_DblClick(row); });
    // Lets eventFilter run a search on Enter and refuse characters the chosen option does not
    // accept.
    Text1->installEventFilter(this);
    mrd->clearToTwoRows();
    srd->clearToTwoRows();
    jrd->clearToTwoRows();
    showHeads();
    resize(950, 640);
}

int frm_yjts::option() const {
    for (int i = 0; i < 5; ++i)
        if (Option[i]->isChecked()) return i;
    // If no option is checked, the first (题名) is used.
    return 0;
}

void frm_yjts::showHeads() {
    mrd->setHeads({QStringLiteral("  "), QStringLiteral("题名"), QStringLiteral("丛书名"), QStringLiteral("著者"),
                   QStringLiteral("出版年"), QStringLiteral("分类号"), QString(), QStringLiteral("页码")},
                  {200, 2200, 1000, 800, 600, 600, 0, 550});
    srd->setColumnCount(7);
    srd->setHeadings({QStringLiteral("  "), QStringLiteral("条码号"), QStringLiteral("状态"), QStringLiteral("藏址"),
                      QStringLiteral("单价"), QStringLiteral("套价"), QStringLiteral("卷册")});
    srd->setWidthsTwips({400, 1500, 800, 1000, 800, 800, 800});
    jrd->setColumnCount(6);
    jrd->setHeadings({QString(), QStringLiteral("读者证号"), QStringLiteral("读者姓名"), QStringLiteral("读者单位"),
                      QStringLiteral("借出日期"), QStringLiteral("应还日期")});
    // Column 0 of jrd has width 0, so only the five loan fields are visible.
    jrd->setWidthsTwips({0, 750, 800, 800, 1000, 1000});
}

void frm_yjts::search() {
    // The trimmed text is written back, so the box shows exactly what was searched.
    const QString text = Text1->text().trimmed();
    Text1->setText(text);
    const auto opt = catalogue::SearchOption(option());
    // The length check comes before the empty check. With barcodeLen 10, nine typed characters are
    // refused here, and so is empty text under the barcode option.
    if (opt == catalogue::SearchOption::Barcode && text.size() != m_session.barcodeLen) {
        ui::dialogs().info(QStringLiteral("输入错误：图书条码号为[%1]位数字!").arg(m_session.barcodeLen),
                           QStringLiteral("输入提示"));
        Text1->setFocus();
        return;
    }
    if (text.isEmpty()) {
        ui::dialogs().info(QStringLiteral("输入错误：检索关键字不能为空！"));
        Text1->setFocus();
        return;
    }
    if (ui::refuseUnsearchableText({Text1})) return;
    try {
        // m_searchedBarcode is set only after start succeeds, and a search by any other option
        // clears it.
        m_titleList->start(catalogue::titleSearch(m_db.kind(), opt, text));
        m_searchedBarcode = opt == catalogue::SearchOption::Barcode ? text : QString();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e));
        dropCopies();
        return;
    }
    // The count is taken as rows() stands right after start; zero means the search found nothing.
    if (m_titleList->rows().rowCount() == 0) {
        ui::dialogs().info(QStringLiteral("您输入的图书未找到，请重新输入！"), QStringLiteral("输入提示"));
        Text1->selectAll();
        Text1->setFocus();
        return;
    }
    showHeads();
    // Grid row 1 is the first title; selectTitle takes a grid row, not a record index.
    mrd->setCurrentCell(1, 1);
    selectTitle(1);
    Text1->setFocus();
}

void frm_yjts::selectTitle(int row) {
    const db::ResultTable& titles = m_titleList->rows();
    // Rows outside 1 to the title count, including the heading row 0, are ignored.
    if (titles.rowCount() == 0 || row < 1 || row > titles.rowCount()) return;
    try {
        m_titleRow = row - 1;
        for (int i = 0; i < 5; ++i)
            if (!titles.value(m_titleRow, i).isNull()) m_values[i]->setText(titles.value(m_titleRow, i).toString());
        // 藏址 and the status stay blank until a copy is selected.
        m_values[5]->clear();
        status->clear();
        // The title's result column 5 is the key that copiesOf reads the copies by.
        m_copies = catalogue::copiesOf(m_db, titles.value(m_titleRow, 5).toString());
        m_copiesOpen = true;
        m_copyRow = -1;
        if (m_copies.rowCount() == 0) {
            // With no copies, the select button is disabled.
            Command1->setEnabled(false);
            srd->clearToTwoRows();
            jrd->clearToTwoRows();
            showHeads();
            return;
        }
        // Copy columns 3 and 4 (单价, 套价) are shown as money.
        fillWithBlankRow(srd, m_copies, {3, 4});
        showHeads();
        // A search by barcode selects the copy searched for; otherwise the first.
        const int found = catalogue::copyRecordOf(m_copies, m_searchedBarcode) + 1;
        srd->setCurrentCell(found > 0 ? found : 1, 1);
        selectCopy(found > 0 ? found : 1);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e));
        dropCopies();
    }
}

void frm_yjts::dropCopies() {
    m_copies = {};
    m_copiesOpen = false;
    m_copyRow = -1;
    srd->clearToTwoRows();
    jrd->clearToTwoRows();
    showHeads();
    ui::markNotRead(*srd);
    ui::markNotRead(*jrd);
}

void frm_yjts::selectCopy(int row) {
    if (!m_copiesOpen || m_copies.rowCount() == 0 || row < 1 || row > m_copies.rowCount()) return;
    try {
        m_copyRow = row - 1;
        // Copy fields are 0 the barcode, 1 the status, 2 the location and 3 the price; the price
        // label is only set when the price is not null.
        status->setText(m_copies.value(m_copyRow, 1).toString());
        m_values[5]->setText(m_copies.value(m_copyRow, 2).toString());
        if (!m_copies.value(m_copyRow, 3).isNull())
            m_values[6]->setText(db::moneyValue(m_copies.value(m_copyRow, 3)).toString());
        // The copy's loan is looked up by its barcode, and its columns 3 and 4 are shown as dates.
        const db::ResultTable loan = catalogue::currentLoan(m_db, m_copies.value(m_copyRow, 0).toString());
        if (loan.rowCount() == 0)
            jrd->clearToTwoRows();
        else
            fillWithBlankRow(jrd, loan, {}, {3, 4});
        showHeads();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e));
        jrd->clearToTwoRows();
        showHeads();
        ui::markNotRead(*jrd);
    }
}

void frm_yjts::Command1_Click() {
    if (!m_copiesOpen) return;
    // If no copy was clicked, m_copyRow is -1 and the first record is taken.
    const int record = m_copyRow >= 0 ? m_copyRow : 0;
    // Also refuses an empty copy list, where record 0 does not exist.
    if (record >= m_copies.rowCount()) return;
    m_session.gReserveBarcode = m_copies.value(record, 0).toString();
    accept();
}

void frm_yjts::srd_DblClick(int row) {
    if (!m_copiesOpen || m_copies.rowCount() == 0 || row < 1) return;
    // The copy is selected first, so Command1_Click takes the row that was double-clicked.
    selectCopy(row);
    Command1_Click();
}

void frm_yjts::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every show puts the cursor in the search box.
    Text1->setFocus();
}

bool frm_yjts::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is consumed here, so it runs the search and never reaches the dialog's default
        // handling.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            search();
            return true;
        }
        // Every character a key would type, except Backspace, is checked against the current
        // option. One refused character beeps and swallows the whole key.
        if (!key->text().isEmpty() && key->key() != Qt::Key_Backspace)
            for (const QChar c : key->text())
                if (!catalogue::barcodeKeyAccepted(catalogue::SearchOption(option()), c)) {
                    QApplication::beep();
                    return true;
                }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::vexa
