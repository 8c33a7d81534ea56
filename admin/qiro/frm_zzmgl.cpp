/*
 * The window manages the author-number table. m_rows holds the rows as read or found, and msgrd
 * shows them with grid row r holding m_rows.rows[r-1] and the id in hidden column 4. Command2
 * starts an addition and later saves it; Command3 cancels it or deletes the selected row. During
 * an addition the floating Text2 editor is laid over one cell of the new row at a time. m_adding,
 * m_addRow and m_addColumn carry the addition's state, and endAdding resets them.
 */
#include "frm_zzmgl.h"

#include "qiro_grid.h"

#include "admin/upkeep/author_numbers.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/typed_search.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace folium::qiro {

namespace {
// This is the title for every information box here.
const QString kTitle = QString::fromUtf8(upkeep::kAuthorTitle);
}

frm_zzmgl::frm_zzmgl(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_zzmgl"));
    setWindowTitle(QStringLiteral("著者码管理"));
    setModal(true);
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
        return b;
    };
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("汉字"), QStringLiteral("著者码")});
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // The box takes no more than the chosen column holds.
    ui::fitToChosenColumn(Text1, {Combo1}, [this] {
        return upkeep::searchedColumn(Combo1->currentIndex() == 1 ? upkeep::AuthorColumn::Number
                                                                  : upkeep::AuthorColumn::Character);
    });
    Command1 = button("Command1", "查找(&F)");
    Command2 = button("Command2", "增加(&A)");
    Command3 = button("Command3", "删除(&D)");
    Command4 = button("Command4", "关闭(&C)");
    // 删除 stays disabled until a data row is clicked or an addition starts.
    Command3->setEnabled(false);

    auto* search = new QGroupBox(QStringLiteral("查找"), this);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->addWidget(Combo1);
    searchRow->addWidget(Text1, 1);
    searchRow->addWidget(Command1);

    msgrd = new QiroGrid(QStringLiteral("msgrd"), true, this);
    // Text2 is a child of the viewport, so visualItemRect gives its geometry directly. It stays
    // hidden until placeEditor puts it over a cell.
    Text2 = new QLineEdit(msgrd->viewport());
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->hide();

    auto* functions = new QGroupBox(QStringLiteral("功能"), this);
    auto* fnRow = new QHBoxLayout(functions);
    for (QPushButton* b : {Command2, Command3, Command4}) fnRow->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(msgrd, 1);
    layout->addWidget(functions);
    resize(480, 520);

    ui::onEnterKey(Text2, [this] { Text2_Enter(); });
    ui::onFocusChange(Text2, {}, [this] { Text2_LostFocus(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);
    connect(msgrd, &QTableWidget::cellClicked, this, [this](int r, int c) { msgrd_Click(r, c); });
    // On scrolling the editor is hidden, because it keeps its viewport position and would no
    // longer cover the cell.
    connect(msgrd->verticalScrollBar(), &QScrollBar::valueChanged, Text2, &QWidget::hide);
}

// The widths are in twips for marker, 汉字, 著者码, 拼音 and the id column at 0. While adding, single
// cells are selectable so the edited cell stands out; otherwise whole rows are.
void frm_zzmgl::ShowAuthorGridHeader() {
    msgrd->setHeadings({QStringLiteral("汉字"), QStringLiteral("著者码"), QStringLiteral("拼    音")}, 1);
    msgrd->setWidthsTwips({200, 1300, 1300, 1400, 0});
    msgrd->setSelectionBehavior(m_adding ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

// An empty result still leaves two grid rows, so an addition into an empty table uses row 1.
void frm_zzmgl::showRows() {
    if (m_rows.rowCount() == 0) msgrd->clearToTwoRows();
    else msgrd->bind(m_rows);
    ShowAuthorGridHeader();
}

void frm_zzmgl::Form_Load() {
    Combo1->setCurrentIndex(0);
    if (!ui::readAtOpening(*this, [this] { m_rows = upkeep::authorRows(m_db); })) return;
    showRows();
}

void frm_zzmgl::endAdding() {
    m_adding = false;
    m_addRow = -1;
    Text2->hide();
    Command2->setText(QStringLiteral("增加(&A)"));
}

// With no match the user is told and the full table is shown again. A failed read leaves an empty
// grid marked as not read.
void frm_zzmgl::Command1_Click() {
    if (m_adding) endAdding();  // a search drops the row being added
    const upkeep::AuthorColumn column =
        Combo1->currentIndex() == 1 ? upkeep::AuthorColumn::Number : upkeep::AuthorColumn::Character;
    try {
        m_rows = upkeep::searchAuthorRows(m_db, column, Text1->text());
        if (m_rows.rowCount() == 0) {
            ui::dialogs().info(QStringLiteral("没有符合条件的记录！"), kTitle);
            m_rows = upkeep::authorRows(m_db);
        }
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        m_rows = {};
        showRows();
        ui::markNotRead(*msgrd);
        return;
    }
    showRows();
}

// An item is made if the cell has none, so that visualItemRect has a cell to cover. The editor
// opens over the cell with its text selected.
void frm_zzmgl::placeEditor() {
    QTableWidgetItem* cell = msgrd->item(m_addRow, m_addColumn);
    if (!cell) {
        msgrd->setText(m_addRow, m_addColumn, QString());
        cell = msgrd->item(m_addRow, m_addColumn);
    }
    msgrd->setCurrentCell(m_addRow, m_addColumn);
    msgrd->scrollToItem(cell);
    Text2->setGeometry(msgrd->visualItemRect(cell));
    Text2->setText(cell->text());
    Text2->show();
    Text2->setFocus();
    Text2->selectAll();
}

void frm_zzmgl::Command2_Click() {
    if (!m_adding) {
        m_adding = true;
        Command2->setText(QStringLiteral("保存(&S)"));
        Command3->setEnabled(true);
        ShowAuthorGridHeader();
        // With rows present, a grid row is appended for the new entry. With none, the blank row 1
        // is used, since the grid then has two rows.
        if (m_rows.rowCount() > 0) msgrd->setRowCount(msgrd->rowCount() + 1);
        m_addRow = msgrd->rowCount() - 1;
        if (m_rows.rowCount() == 0) m_addRow = 1;
        m_addColumn = 1;
        placeEditor();
        return;
    }
    // The open editor's text is written into the cell first, so the row is read with it.
    if (Text2->isVisible()) Text2_LostFocus();
    const upkeep::AuthorRow row = {msgrd->text(m_addRow, 1).trimmed(), msgrd->text(m_addRow, 2).trimmed(),
                                   msgrd->text(m_addRow, 3).trimmed()};
    // A refusal names a column, and the editor opens there again.
    if (const auto refusal = upkeep::checkAuthorRow(row)) {
        ui::dialogs().info(refusal->message, kTitle);
        m_addColumn = refusal->column;
        placeEditor();
        return;
    }
    try {
        const qint64 id = upkeep::addAuthorRow(m_db, row);
        // The new row becomes the last of m_rows, matching grid row m_addRow, since grid row r
        // holds rows[r-1]. An empty table gets its column names here.
        m_rows.rows << QVariantList{row[0], row[1], row[2], id};
        if (m_rows.columns.isEmpty()) m_rows.columns = {"hz", "zzm", "py", "id"};
        msgrd->setText(m_addRow, 4, QString::number(id));
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return;
    }
    const int added = m_addRow;
    endAdding();
    ShowAuthorGridHeader();
    msgrd->selectRow(added);
}

// While adding, this cancels the addition and removes the appended row, or restores the blank
// two-row grid. Otherwise it deletes the current data row, but refuses when fewer than 2 rows
// remain.
void frm_zzmgl::Command3_Click() {
    if (m_adding) {
        const int row = m_addRow;
        endAdding();
        if (m_rows.rowCount() > 0) msgrd->removeRow(row);
        else msgrd->clearToTwoRows();  // the blank row stays for the next addition
        ShowAuthorGridHeader();
        return;
    }
    if (m_rows.rowCount() < 2) {
        ui::dialogs().info(QString::fromUtf8(upkeep::kKeepLastAuthorRow), kTitle);
        return;
    }
    const int r = msgrd->currentRow();
    // Only data rows 1..rowCount qualify; the id is read from rows[r-1] at value 3.
    if (r < 1 || r > m_rows.rowCount()) return;
    try {
        upkeep::deleteAuthorRow(m_db, m_rows.rows[r - 1].value(3).toLongLong());
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return;
    }
    const bool last = r == m_rows.rowCount();
    m_rows.rows.removeAt(r - 1);
    msgrd->removeRow(r);
    // For example, with 5 rows, deleting row 5 selects row 4, and deleting row 2 selects row 2,
    // which is the former row 3.
    msgrd->selectRow(last ? r - 1 : r);
}

// While adding, a click on column 1–3 of the new row moves the editor there. Any other click puts
// the editor back on the current cell.
void frm_zzmgl::msgrd_Click(int row, int column) {
    if (m_adding) {
        if (row == m_addRow && column >= 1 && column <= 3) m_addColumn = column;
        placeEditor();
        return;
    }
    Command3->setEnabled(row >= 1 && m_rows.rowCount() > 0);
}

// Enter writes the cell and moves from column 1 to 2 to 3. At column 3 it writes the cell and
// sends focus to 保存 instead.
void frm_zzmgl::Text2_Enter() {
    if (m_addColumn < 3) {
        Text2_LostFocus();
        ++m_addColumn;
        placeEditor();
    } else {
        Command2->setFocus();
        Text2_LostFocus();
    }
}

// This does nothing when no addition is open or the editor is hidden, so calling it again writes
// nothing. The text is stored trimmed.
void frm_zzmgl::Text2_LostFocus() {
    if (!m_adding || !Text2->isVisible()) return;
    msgrd->setText(m_addRow, m_addColumn, Text2->text().trimmed());
    Text2->hide();
}

}  // namespace folium::qiro
