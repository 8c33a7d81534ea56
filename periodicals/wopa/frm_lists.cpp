/*
 * Builds the one dialog behind both printed lists: two calendar date boxes and the 打印 / 关闭
 * buttons. The kind passed by frm_wdqd or frm_dgqd decides the object name, the title and which
 * rows are read. Form_Load sets the range to the whole year of the clock's today. 打印 refuses a
 * start after the end, reads the rows for the range, binds them to a report only when there is at
 * least one row, and shows that report. Any std::exception raised while reading or binding is told
 * in a message box, and the dialog stays open.
 */
#include "frm_lists.h"

#include "periodicals/records/lists.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/report/report.h"
#include "common/text/describe.h"
#include "common/widgets/wait_cursor.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::wopa {

PeriodicalListForm::PeriodicalListForm(PeriodicalListKind kind, db::Database& db, const QString& libraryName,
                                       QWidget* parent)
    : QDialog(parent), m_kind(kind), m_db(db), m_libraryName(libraryName) {
    // The kind is fixed at construction; everything kind-specific here and in CmdOk_Click branches
    // on it.
    const bool notArrived = kind == PeriodicalListKind::NotArrived;
    setObjectName(notArrived ? QStringLiteral("frm_wdqd") : QStringLiteral("frm_dgqd"));
    setWindowTitle(notArrived ? QStringLiteral("打印未到报刊清单") : QStringLiteral("打印订阅清单"));
    auto* layout = new QVBoxLayout(this);
    auto* range = new QGroupBox(QStringLiteral("选择订阅时间"), this);
    range->setObjectName(QStringLiteral("Frame1"));
    auto* dates = new QHBoxLayout(range);
    DtpkS = new QDateEdit(range);
    DtpkS->setObjectName(QStringLiteral("DtpkS"));
    DtpkE = new QDateEdit(range);
    DtpkE->setObjectName(QStringLiteral("DtpkE"));
    for (QDateEdit* d : {DtpkS, DtpkE}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    dates->addWidget(new QLabel(QStringLiteral("起："), range));
    dates->addWidget(DtpkS);
    dates->addWidget(new QLabel(QStringLiteral("止："), range));
    dates->addWidget(DtpkE);
    layout->addWidget(range);
    auto* buttons = new QHBoxLayout;
    CmdOk = new QPushButton(QStringLiteral("打印(&P)"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    buttons->addStretch();
    for (QPushButton* b : {CmdOk, CmdClose}) {
        // Neither button becomes the dialog's default button when it gets focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(CmdOk, &QPushButton::clicked, this, &PeriodicalListForm::CmdOk_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void PeriodicalListForm::Form_Load() {
    // A today in year Y gives the range Y-01-01 to Y-12-31.
    const int year = platform::clock().today().year();
    DtpkS->setDate(QDate(year, 1, 1));
    DtpkE->setDate(QDate(year, 12, 31));
}

void PeriodicalListForm::CmdOk_Click() {
    const QDate from = DtpkS->date(), to = DtpkE->date();
    // Equal dates pass, so a one-day range is allowed.
    if (from > to) {
        ui::dialogs().info(QStringLiteral("起止时间设置错误！"));
        return;
    }
    try {
        std::unique_ptr<report::Report> drp;
        {
            // The wait cursor is scoped to this block, so it ends before either the empty-result
            // message or the report is shown.
            ui::WaitCursor wait;
            const db::ResultTable rows = m_kind == PeriodicalListKind::NotArrived
                                             ? periodicals::notArrivedRows(m_db, from, to)
                                             : periodicals::subscriptionRows(m_db, from, to);
            // With no rows drp stays null, which is what the empty-result check below tests.
            if (rows.rowCount() > 0)
                drp = boundPeriodicalList(m_kind, rows, m_libraryName, from, to, platform::clock().today());
        }
        if (!drp) {
            ui::dialogs().info(QStringLiteral("没有符合条件的记录！"));
            return;
        }
        drp->show();
    } catch (const std::exception& e) {
        // Failures while reading or binding end here as a message, and another range can be tried.
        ui::dialogs().info(describe(e));
    }
}

// frm_wdqd and frm_dgqd differ only in the kind they pass.
frm_wdqd::frm_wdqd(db::Database& db, const QString& libraryName, QWidget* parent)
    : PeriodicalListForm(PeriodicalListKind::NotArrived, db, libraryName, parent) {}

frm_dgqd::frm_dgqd(db::Database& db, const QString& libraryName, QWidget* parent)
    : PeriodicalListForm(PeriodicalListKind::Subscriptions, db, libraryName, parent) {}

}  // namespace folium::wopa
