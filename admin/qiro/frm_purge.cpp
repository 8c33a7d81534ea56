/*
 * Lists loan or fine records between two dates and deletes either the picked record or every
 * record in the range. The PurgeTable passed in chooses the captions, grid columns and window
 * width. Form_Load sets both pickers to today and draws the headings. Command1 searches and fills
 * m_rows, which mirrors the grid, and m_current holds the 0-based list index of the picked row, or
 * -1 when none is picked. The delete buttons stay disabled until a search finds rows, and every
 * path that empties the list also resets m_current and disables them.
 */
#include "frm_purge.h"

#include "qiro_grid.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::qiro {

namespace {

// True only for Loans; every other table takes the fine captions, columns and sizes.
bool loans(upkeep::PurgeTable t) { return t == upkeep::PurgeTable::Loans; }

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

frm_purge::frm_purge(upkeep::PurgeTable table, db::Database& db, QWidget* parent)
    : QDialog(parent), m_table(table), m_db(db) {
    setObjectName(loans(table) ? QStringLiteral("frm_scltjl") : QStringLiteral("frm_scfk"));
    setWindowTitle(loans(table) ? QStringLiteral("删除流通记录") : QStringLiteral("删除罚款记录"));
    setModal(true);
    dtpk1 = new QDateEdit(this);
    dtpk1->setObjectName(QStringLiteral("dtpk1"));
    dtpk2 = new QDateEdit(this);
    dtpk2->setObjectName(QStringLiteral("dtpk2"));
    for (QDateEdit* d : {dtpk1, dtpk2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
        return b;
    };
    Command1 = button("Command1", "查找(&F)");
    // Find is the only default button. The others are made not auto-default, so focusing one of
    // them does not take that role from Find.
    Command1->setDefault(true);
    Command2 = button("Command2", "删除选定记录(&D)");
    Command3 = button("Command3", "删除所有记录(&A)");
    Command4 = button("Command4", "关闭(&C)");
    Command2->setEnabled(false);
    Command3->setEnabled(false);

    auto* search = new QGroupBox(QStringLiteral("操作"), this);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->addWidget(new QLabel(loans(table) ? QStringLiteral("流通日期起：") : QStringLiteral("罚款日期起："), search));
    searchRow->addWidget(dtpk1);
    searchRow->addWidget(new QLabel(QStringLiteral("止："), search));
    searchRow->addWidget(dtpk2);
    searchRow->addStretch();
    searchRow->addWidget(Command1);

    gridFrame = new QGroupBox(this);
    // The grid frame stays disabled until a search returns rows.
    gridFrame->setEnabled(false);
    msgd = new QiroGrid(QStringLiteral("msgd"), true, gridFrame);
    auto* gridBox = new QVBoxLayout(gridFrame);
    gridBox->addWidget(msgd);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addStretch();
    buttons->addWidget(Command4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(gridFrame, 1);
    layout->addLayout(buttons);
    resize(loans(table) ? 720 : 900, 460);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);
    connect(msgd, &QTableWidget::cellClicked, this, [this](int row, int) { msgd_Click(row); });
}

void frm_purge::Form_Load() {
    const QDate today = platform::clock().today();
    dtpk1->setDate(today);
    dtpk2->setDate(today);
    ShowHead();
}

void frm_purge::ShowHead() {
    if (loans(m_table)) {
        msgd->setHeadings({QStringLiteral("图书条码号"), QStringLiteral("读者证号"), QStringLiteral("借书日期"),
                           QStringLiteral("还书日期")},
                          2);
        msgd->setWidthsTwips({800, 0, 1600, 1600, 1500, 1500});
    } else {
        msgd->setHeadings({QStringLiteral("图书条码号"), QStringLiteral("读者证号"), QStringLiteral("罚款类别"),
                           QStringLiteral("罚款金额"), QStringLiteral("罚款日期"), QStringLiteral("欠款金额"),
                           QStringLiteral("缴款日期")},
                          2);
        msgd->setWidthsTwips({200, 0, 1000, 1000, 800, 800, 1200, 800, 1200});
    }
    msgd->setMinRowHeightTwips(300);
}

void frm_purge::bindRows() {
    // The column set {4, 6} is passed to bind for fines only. ShowHead runs after bind so that
    // headings and widths are applied to the grid as it was rebound.
    msgd->bind(m_rows, loans(m_table) ? QSet<int>{} : QSet<int>{4, 6});
    ShowHead();
}

void frm_purge::emptyGrid() {
    msgd->clearToTwoRows();
    ShowHead();
}

void frm_purge::Command1_Click() {
    db::ResultTable rows;
    // The search fills a local table first, and m_rows is replaced only after refreshList reports
    // a successful read, so a failed search does not leave a partial list.
    const auto search = [&] { rows = upkeep::searchRecords(m_db, m_table, dtpk1->date(), dtpk2->date()); };
    const bool read = ui::refreshList(*msgd, search,
                                      [this] {
                                          m_rows = {};
                                          m_current = -1;
                                          emptyGrid();
                                          Command2->setEnabled(false);
                                          Command3->setEnabled(false);
                                      });
    if (!read) return;
    try {
        m_rows = std::move(rows);
        // An empty result shows a notice, clears the grid, returns focus to the start date and
        // disables both delete buttons.
        if (m_rows.rowCount() == 0) {
            m_current = -1;
            ui::dialogs().info(QStringLiteral("没有符合条件的记录！"));
            emptyGrid();
            dtpk1->setFocus();
            Command2->setEnabled(false);
            Command3->setEnabled(false);
            return;
        }
        // A non-empty result picks the first row, so Command2 has a target without a click.
        m_current = 0;
        bindRows();
        gridFrame->setEnabled(true);
        Command2->setEnabled(true);
        Command3->setEnabled(true);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_purge::msgd_Click(int row) {
    // Grid row 0 is not a list row; grid row r is list index r-1, so a click on grid row 3 makes
    // m_current 2. Clicks outside 1..rowCount leave m_current unchanged.
    if (m_rows.rowCount() > 0 && row >= 1 && row <= m_rows.rowCount()) m_current = row - 1;
}

void frm_purge::Command2_Click() {
    // Without a listed, picked row the click does nothing.
    if (m_rows.rowCount() == 0 || m_current < 0) return;
    const char* question = loans(m_table) ? "您确认要删除选中的流通记录吗？" : "您确认要删除选中的罚款记录吗？";
    if (!ui::dialogs().askYesNo(QString::fromUtf8(question))) return;
    try {
        upkeep::deleteRecord(m_db, m_table, m_rows.rows[m_current]);
        // The row leaves the list only after deleteRecord returns; if it throws, the list and the
        // grid stay as they were.
        m_rows.rows.removeAt(m_current);
        if (m_rows.rowCount() > 0) {
            // This keeps the index in range. With three rows, deleting index 2 leaves two rows and
            // m_current becomes 1. Deleting index 0 keeps m_current at 0, which now names the
            // former second row.
            m_current = std::min(m_current, m_rows.rowCount() - 1);
            bindRows();
        } else {
            m_current = -1;
            emptyGrid();
        }
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_purge::Command3_Click() {
    // The range is read from the pickers at click time, which may differ from the range last
    // searched.
    const QDate from = dtpk1->date();
    const QDate to = dtpk2->date();
    const QString what = loans(m_table) ? QStringLiteral("]之间的全部流通记录吗？") : QStringLiteral("]之间的全部罚款记录吗？");
    if (!ui::dialogs().askYesNo(QStringLiteral("您确认要删除[") + dateText(from) + QStringLiteral("]到[") + dateText(to) + what,
                                {}, ui::Icon::Exclamation))
        return;
    try {
        upkeep::purgeRange(m_db, m_table, from, to);
        // After the range purge the list is dropped rather than searched again, and both delete
        // buttons stay off until the next search.
        m_rows = db::ResultTable();
        m_current = -1;
        emptyGrid();
        Command2->setEnabled(false);
        Command3->setEnabled(false);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

}  // namespace folium::qiro
