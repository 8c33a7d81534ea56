#include "cataloguing/zubo/frm_bmtj.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/statistics/stats_workbook.h"
#include "cataloguing/statistics/work_statistics.h"
#include "cataloguing/zubo/drp_stats.h"
#include "cataloguing/zubo/stats_grid.h"
#include "cataloguing/zubo/stats_window.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/report/report.h"
#include "common/widgets/wait_cursor.h"
#include "common/workbook/workbook.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::zubo {

frm_bmtj::frm_bmtj(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frm_bmtj"));
    setWindowTitle(QStringLiteral("图书编目工作统计"));

    auto* query = new QGroupBox(QStringLiteral("查询条件"), this);
    DTPk0 = statsDatePicker(query, "DTPk0", kStatsFirstDay);
    DTPk1 = statsDatePicker(query, "DTPk1", platform::clock().today());
    auto* ql = new QHBoxLayout(query);
    ql->addWidget(new QLabel(QStringLiteral("编目日期："), query));
    ql->addWidget(DTPk0);
    ql->addWidget(new QLabel(QStringLiteral("至"), query));
    ql->addWidget(DTPk1);
    ql->addStretch(1);

    auto* functions = new QGroupBox(QStringLiteral("功能选择"), this);
    Command1 = catforms::commandButton(functions, "Command1", "查询(&Q)");
    Command1->setDefault(true);
    Command2 = catforms::commandButton(functions, "Command2", "打印(&P)");
    Command4 = catforms::commandButton(functions, "Command4", "导出报表(&E)");
    Command3 = catforms::commandButton(functions, "Command3", "关闭(&C)");
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    auto* fl = new QHBoxLayout(functions);
    for (QPushButton* b : {Command1, Command2, Command4, Command3}) fl->addWidget(b);

    msgrd = new StatsGrid(0, this);
    msgrd->setColumnCount(3);
    msgrd->setRowCount(1);
    msgrd->setMinimumSize((2000 + 3500 + 3900) / 15 + 24, 320);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(query);
    layout->addWidget(functions);
    layout->addWidget(msgrd, 1);

    connect(Command1, &QPushButton::clicked, this, &frm_bmtj::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_bmtj::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frm_bmtj::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);  // also Esc

    ShowHead();
}

void frm_bmtj::ShowHead() {
    const QStringList heads = {QStringLiteral("姓　名"), QStringLiteral("种　数"), QStringLiteral("册　数")};
    for (int c = 0; c < heads.size(); ++c) msgrd->setText(0, c, heads[c]);
    msgrd->setWidthsTwips({2000, 3500, 3900});
    msgrd->setColumnCentred(0);
    msgrd->setRowHeightTwips(350);
    msgrd->stripe();
}

void frm_bmtj::Command1_Click() {
    if (DTPk0->date() > DTPk1->date()) {
        ui::dialogs().messageBox(QString::fromUtf8(kStatsDateError), QString::fromUtf8(kStatsInputTitle));
        DTPk0->setFocus();
        return;
    }
    ui::WaitCursor busy;
    m_rows.reset();
    try {
        db::ResultTable rows = stats::countByCataloguer(m_db, DTPk0->date(), DTPk1->date());
        if (rows.rowCount() == 0) {
            busy.release();
            ui::dialogs().messageBox(QString::fromUtf8(kStatsNoRows), QString::fromUtf8(kStatsInputTitle));
            return;
        }
        Command2->setEnabled(true);
        Command4->setEnabled(true);
        qint64 sums[2] = {0, 0};
        for (QVariantList& row : rows.rows)
            for (int c = 1; c <= 2; ++c) {
                if (row[c].isNull()) row[c] = 0;
                else sums[c - 1] += db::Row(rows.columns, row).integer(c);
            }
        msgrd->clearContents();
        msgrd->setRowCount(rows.rowCount() + 2);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const db::Row row = rows.row(r);
            msgrd->setText(r + 1, 0, row.text(0));
            msgrd->setText(r + 1, 1, QString::number(row.integer(1)));
            msgrd->setText(r + 1, 2, QString::number(row.integer(2)));
        }
        ShowHead();
        const int last = rows.rowCount() + 1;
        msgrd->setText(last, 0, QStringLiteral("合　计"));
        msgrd->setText(last, 1, QString::number(sums[0]));
        msgrd->setText(last, 2, QString::number(sums[1]));
        m_rows = std::move(rows);
    } catch (const std::exception& e) {
        busy.release();
        ui::dialogs().messageBox(QString::fromUtf8(kStatsQueryError) + QString::fromUtf8(e.what()));
    }
}

std::unique_ptr<report::Report> frm_bmtj::boundReport() const {
    if (!m_rows) return nullptr;
    StatsCaptions c;
    c.library = m_session.libraryName;
    c.start = DTPk0->date();
    c.end = DTPk1->date();
    return boundDrp_bmtj(*m_rows, c);
}

void frm_bmtj::Command2_Click() {
    try {
        if (std::unique_ptr<report::Report> drp = boundReport()) drp->show();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QString::fromUtf8(e.what()));
    }
}

void frm_bmtj::Command4_Click() {
    const QString title = QStringLiteral("图书编目统计表");
    const std::optional<QString> file = askWorkbookName(m_session.libraryName, title);
    if (!file) return;
    try {
        ui::WaitCursor busy;
        stats::writeListWorkbook(*file, m_session.libraryName + title + statsDateText(platform::clock().today()),
                                 msgrd->texts(), {stats::CellKind::Text, stats::CellKind::Count, stats::CellKind::Count});
    } catch (const workbook::WorkbookError& e) {
        ui::dialogs().messageBox(QString::fromUtf8(kExportError) + e.message());
        return;
    }
    ui::dialogs().messageBox(exportDoneText(*file));
}

}  // namespace folium::zubo
