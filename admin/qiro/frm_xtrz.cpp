/*
 * Implements the system log window of frm_xtrz.h. Command1_Click reads the rows for the chosen
 * dates and operator through admin::listLog into msgrd and remembers that selection in m_listed.
 * Command3_Click purges only when the controls still equal m_listed, after a question built from
 * it. Every path that empties the grid also resets m_listed and disables Command3, so the purge
 * button is enabled only while the grid shows a search that found rows.
 */
#include "frm_xtrz.h"

#include "cataloguing/routines/para_lists.h"
#include "common/db/dates.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace folium::qiro {

namespace {

// Both date boxes start at this day; Form_Load then moves the end date to today.
const QDate kFirstDay(2003, 10, 1);
// Designed widths in twips, one per column; ShowHead divides by 15 for pixels, so 1400 twips gives
// 93 pixels.
const int kLogWidths[] = {300, 1400, 1000, 1000, 800, 1600, 2100};  // twips

// Dates in the grid use the same db::kDateFormat as the date boxes.
QString dayText(const QDate& d) { return d.toString(QString::fromLatin1(db::kDateFormat)); }

}  // namespace

frm_xtrz::frm_xtrz(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_xtrz"));
    setWindowTitle(QStringLiteral("系统日志"));
    setModal(true);

    auto* frame = new QGroupBox(QStringLiteral("日志查询"), this);
    auto dateBox = [frame](const char* name, const QDate& date) {
        auto* d = new QDateEdit(date, frame);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QString::fromLatin1(db::kDateFormat));
        return d;
    };
    dtpk1 = dateBox("dtpk1", kFirstDay);
    dtpk2 = dateBox("dtpk2", kFirstDay);
    Combo1 = new QComboBox(frame);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setMinimumWidth(100);
    Command1 = new QPushButton(QStringLiteral("查找(&F)"), frame);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command3 = new QPushButton(QStringLiteral("清除(&D)"), frame);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setAutoDefault(false);
    Command3->setEnabled(false);
    Command2 = new QPushButton(QStringLiteral("关闭(&C)"), frame);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(QStringLiteral("日期从："), frame));
    row->addWidget(dtpk1);
    row->addWidget(new QLabel(QStringLiteral("到："), frame));
    row->addWidget(dtpk2);
    row->addWidget(new QLabel(QStringLiteral("操作员："), frame));
    row->addWidget(Combo1);
    row->addStretch();
    for (QPushButton* b : {Command1, Command3, Command2}) row->addWidget(b);

    // Thirty empty rows until the first search.
    msgrd = new QTableWidget(30, 7, this);
    msgrd->setObjectName(QStringLiteral("msgrd"));
    msgrd->verticalHeader()->hide();
    msgrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::keepColumnsFitted(*msgrd);
    msgrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(msgrd, 1);
    resize(720, 480);
    ShowHead();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_xtrz::ShowHead() {
    msgrd->setHorizontalHeaderLabels({QString(), QStringLiteral("  操　作　员"), QStringLiteral("日　　　期"),
                                      QStringLiteral("时　　　间"), QStringLiteral("类    别"),
                                      QStringLiteral("  系　 　 　统"), QStringLiteral("    备　　  　注")});
    // At least the designed widths, wide enough for the dates and times shown.
    for (int c = 0; c < 7; ++c) {
        // The date and time columns grow to their widest cell but never shrink below the designed
        // width: a column designed at 1000 twips (66 pixels) whose cells need 80 pixels gets 80.
        // Every other column gets exactly its designed width.
        if (c == 2 || c == 3) msgrd->resizeColumnToContents(c);
        msgrd->setColumnWidth(c, std::max(kLogWidths[c] / 15, c == 2 || c == 3 ? msgrd->columnWidth(c) : 0));
    }
    ui::fitColumnsToHeadings(*msgrd);
}

void frm_xtrz::Form_Load() {
    // When reading the operator list fails, readAtOpening returns false and the selection and end
    // date are left untouched.
    if (!ui::readAtOpening(*this, [this] { Combo1->addItems(cat::FillUserCombo(m_db)); })) return;
    // No operator is selected after filling.
    Combo1->setCurrentIndex(-1);
    dtpk2->setDate(platform::clock().today());
}

void frm_xtrz::clearGrid() {
    msgrd->clearContents();
    // One blank row is left after clearing.
    msgrd->setRowCount(1);
    ShowHead();
}

void frm_xtrz::Command1_Click() {
    // Equal start and end dates are accepted; only an end before the start is refused.
    if (dtpk2->date() < dtpk1->date()) {
        ui::dialogs().messageBox(QString::fromUtf8(kBadRange));
        dtpk2->setFocus();
        return;
    }
    const admin::LogSelection selection{dtpk1->date(), dtpk2->date(), Combo1->currentText()};
    QList<admin::LogRow> rows;
    // The second function runs only when the read fails: it empties the grid, forgets the listed
    // search and disables the purge; refreshList then returns false.
    const bool read = ui::refreshList(*msgrd, [&] { rows = admin::listLog(m_db, selection); },
                                      [this] {
                                          clearGrid();
                                          m_listed.reset();
                                          Command3->setEnabled(false);
                                      });
    if (!read) return;
    if (rows.isEmpty()) {
        ui::dialogs().messageBox(QString::fromUtf8(kNothingFound));
        clearGrid();
        m_listed.reset();
        Command3->setEnabled(false);
        return;
    }
    // The selection is remembered only when rows were found.
    m_listed = selection;
    Command3->setEnabled(true);
    msgrd->clearContents();
    msgrd->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const admin::LogRow& l = rows[r];
        // Column 0 is blank in every row, matching its empty heading.
        const QString cells[] = {QString(), l.czy, dayText(l.rq), l.sj, l.cz, l.xt, l.bz};
        for (int c = 0; c < 7; ++c) msgrd->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Headings and widths are applied after filling because the date and time widths depend on the
    // new cells.
    ShowHead();
}

void frm_xtrz::Command3_Click() {
    if (!m_listed) return;
    const admin::LogSelection s = *m_listed;
    // Once the dates or the operator differ from the listed search, the grid no longer shows what
    // would be deleted, so a new search is asked for first.
    if (!admin::sameSelection(s, {dtpk1->date(), dtpk2->date(), Combo1->currentText()})) {
        ui::dialogs().info(QString::fromUtf8(admin::kSearchFirst));
        Command1->setFocus();
        return;
    }
    if (!ui::dialogs().askYesNo(admin::purgeQuestion(s), {}, ui::Icon::Question)) return;
    try {
        // The remembered selection is passed, equal to the controls at this point.
        admin::purgeLog(m_db, s);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return;
    }
    // After a purge the grid is emptied and the button disabled until the next search finds rows.
    clearGrid();
    m_listed.reset();
    Command3->setEnabled(false);
}

}  // namespace folium::qiro
