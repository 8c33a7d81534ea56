/*
 * Builds the window that lists reservations or returned reserved copies for a date range, then
 * shows and prints the list. Command1_Click checks the range, reads rows through
 * lending::reservationList, rewrites the sixth column as date text and copies six columns into
 * msgrd. Command2_Click hands those same rows to boundReservationList for printing. m_rows and
 * m_open are the state the two share: printing does nothing until a query has succeeded and found
 * at least one row.
 */
#include "frm_yjqd.h"

#include "drp_yjqd.h"
#include "circulation/vexa/flex_grid.h"
#include "circulation/lending/reservation_lists.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/platform/clock.h"
#include "common/report/report.h"
#include "common/widgets/list_reading.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folium::vexa {

namespace {

// One format serves the date edits, the converted expiry column and the printed range.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

}  // namespace

frm_yjqd::frm_yjqd(VexaSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frm_yjqd"));
    setWindowTitle(QStringLiteral("预约回库清单"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    // Both edits start at today, so the first query covers a single day.
    const QDate today = platform::clock().today();
    auto* dateBox = new QGroupBox(QStringLiteral("日期"), this);
    auto* dates = new QHBoxLayout(dateBox);
    dtpk1 = new QDateEdit(today, dateBox);
    dtpk1->setObjectName(QStringLiteral("dtpk1"));
    dtpk2 = new QDateEdit(today, dateBox);
    dtpk2->setObjectName(QStringLiteral("dtpk2"));
    for (QDateEdit* d : {dtpk1, dtpk2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(kDateFormat);
    }
    dates->addWidget(new QLabel(QStringLiteral("从："), dateBox));
    dates->addWidget(dtpk1);
    dates->addWidget(new QLabel(QStringLiteral("到"), dateBox));
    dates->addWidget(dtpk2);
    top->addWidget(dateBox);

    auto* optionBox = new QGroupBox(QStringLiteral("选项"), this);
    auto* options = new QHBoxLayout(optionBox);
    Option1 = new QRadioButton(QStringLiteral("预约清单"), optionBox);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("回库清单"), optionBox);
    Option2->setObjectName(QStringLiteral("Option2"));
    // The reservation list is the default until Option2 is picked.
    Option1->setChecked(true);
    options->addWidget(Option1);
    options->addWidget(Option2);
    top->addWidget(optionBox);

    auto* commandBox = new QGroupBox(QStringLiteral("操 作"), this);
    auto* commands = new QHBoxLayout(commandBox);
    Command1 = new QPushButton(QStringLiteral("查询(&F)"), commandBox);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("打印(&P)"), commandBox);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("关闭(&C)"), commandBox);
    Command3->setObjectName(QStringLiteral("Command3"));
    // With autoDefault off, Enter in a date edit does not press whichever button last had focus.
    for (QPushButton* b : {Command1, Command2, Command3}) {
        b->setAutoDefault(false);
        commands->addWidget(b);
    }
    top->addWidget(commandBox);
    layout->addLayout(top);

    msgrd = new circ::FlexGrid(QStringLiteral("msgrd"), this);
    layout->addWidget(msgrd, 1);
    // The grid is emptied and the headings applied again; Command1_Click repeats this pair after
    // every clear.
    msgrd->clearToTwoRows();
    showhead();

    connect(Command1, &QPushButton::clicked, this, &frm_yjqd::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_yjqd::Command2_Click);
    // Closing only accepts, since the window hands nothing back.
    connect(Command3, &QPushButton::clicked, this, &QDialog::accept);
    resize(860, 520);
}

void frm_yjqd::showhead() {
    msgrd->setColumnCount(7);
    // Seven columns: column 0 is the row marker, columns 1 to 6 take the query's six fields.
    msgrd->setHeadings(QStringLiteral("╲|题名|条码号|索书号|姓名|单位|有效期").split(QLatin1Char('|')));
    msgrd->setWidthsTwips({300, 2500, 1000, 1000, 1200, 1000, 1000});
    msgrd->setMinRowHeightTwips(350);
}

void frm_yjqd::Command1_Click() {
    // A start date after the end date is refused before any query runs.
    if (dtpk1->date() > dtpk2->date()) {
        ui::dialogs().info(lending::kBadDateRange);
        dtpk1->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Cleared first, so a query that throws leaves printing disabled.
        m_open = false;
        const auto kind = Option1->isChecked() ? lending::ReservationListKind::Reserved
                                               : lending::ReservationListKind::Returned;
        m_rows = lending::reservationList(m_db, kind, dtpk1->date(), dtpk2->date());
        for (QVariantList& row : m_rows.rows) {
            // Field 5 (有效期) is read as a date and stored back as yyyy-MM-dd text; a null or
            // unreadable value becomes empty, so grid and print show the same text.
            const QDate d = db::readDate(row.value(5));
            row[5] = d.isValid() ? d.toString(kDateFormat) : QString();
        }
        m_open = true;
        // The cursor is restored before the grid is filled and before any message box appears.
        QApplication::restoreOverrideCursor();
        msgrd->clearToTwoRows();
        if (m_rows.rowCount() == 0) {
            ui::dialogs().info(QStringLiteral("无符合条件的记录!"));
        } else {
            // Row 0 holds the headings, so record r goes to row r + 1 and field c to column c + 1;
            // three records give four grid rows.
            msgrd->setRowCount(m_rows.rowCount() + 1);
            for (int r = 0; r < m_rows.rowCount(); ++r)
                for (int c = 0; c < 6; ++c) msgrd->setText(r + 1, c + 1, m_rows.value(r, c).toString());
        }
        showhead();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::dialogs().info(describe(e));
        // On failure the rows are dropped so printing does nothing, and the grid is marked as not
        // read.
        m_rows = {};
        msgrd->clearToTwoRows();
        showhead();
        ui::markNotRead(*msgrd);
    }
}

void frm_yjqd::Command2_Click() {
    if (!m_open || m_rows.rowCount() == 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The title and the printed dates come from the option and edits as they are now.
        const QString title = Option1->isChecked() ? QStringLiteral("图书预约清单") : QStringLiteral("图书预约回库清单");
        auto drp = boundReservationList(m_rows, m_session.libraryName, title, dtpk1->date().toString(kDateFormat),
                                        dtpk2->date().toString(kDateFormat), platform::clock().today());
        QApplication::restoreOverrideCursor();
        // The report is shown without waiting for it to close.
        drp->show();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::dialogs().info(describe(e));
    }
}

}  // namespace folium::vexa
