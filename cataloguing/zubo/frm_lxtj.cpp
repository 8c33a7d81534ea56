#include "cataloguing/zubo/frm_lxtj.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/routines/para_lists.h"
#include "cataloguing/statistics/class_statistics.h"
#include "cataloguing/statistics/stats_workbook.h"
#include "cataloguing/statistics/work_statistics.h"
#include "cataloguing/zubo/drp_stats.h"
#include "cataloguing/zubo/stats_grid.h"
#include "cataloguing/zubo/stats_window.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/report/report.h"
#include "common/widgets/notices.h"
#include "common/widgets/wait_cursor.h"
#include "common/workbook/workbook.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::zubo {

frm_lxtj::frm_lxtj(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frm_lxtj"));
    setWindowTitle(QStringLiteral("文献分类统计"));

    auto* query = new QGroupBox(QStringLiteral("查询条件"), this);
    DTPk0 = statsDatePicker(query, "DTPk0", kStatsFirstDay);
    DTPk1 = statsDatePicker(query, "DTPk1", platform::clock().today());
    Combo1 = new QComboBox(query);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(140);
    auto* ql = new QHBoxLayout(query);
    ql->addWidget(new QLabel(QStringLiteral("入库日期："), query));
    ql->addWidget(DTPk0);
    ql->addWidget(new QLabel(QStringLiteral("至"), query));
    ql->addWidget(DTPk1);
    ql->addWidget(Combo1, 1);

    auto* functions = new QGroupBox(QStringLiteral("功能选择"), this);
    Command1 = catforms::commandButton(functions, "Command1", "查询(&Q)");
    Command1->setDefault(true);
    Command2 = catforms::commandButton(functions, "Command2", "打印(&P)");
    Command4 = catforms::commandButton(functions, "Command4", "导出报表(&D)");
    Command3 = catforms::commandButton(functions, "Command3", "关闭(&C)");
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    auto* fl = new QHBoxLayout(functions);
    for (QPushButton* b : {Command1, Command2, Command4, Command3}) fl->addWidget(b);

    msgrd = new StatsGrid(0, this);
    msgrd->setColumnCount(4);
    msgrd->setMinimumSize((2300 + 2500 + 2500 + 2900) / 15 + 24, 320);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(query);
    layout->addWidget(functions);
    layout->addWidget(msgrd, 1);

    connect(Command1, &QPushButton::clicked, this, &frm_lxtj::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_lxtj::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frm_lxtj::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);  // also Esc

    Form_Load();
}

void frm_lxtj::Form_Load() {
    msgrd->setRowCount(1);
    ShowHead();
    try {
        const cat::ComboItems items = cat::SetCombo(m_db, QStringLiteral("gcdz"));
        if (items.filled()) {
            Combo1->clear();
            Combo1->addItems(items.items);
        }
        ui::showNotice(items.notice);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QString::fromUtf8(e.what()));
    }
    // Second, after the first location; alone when the list holds none.
    Combo1->insertItem(qMin(1, Combo1->count()), QString::fromUtf8(kEveryLocation));
    Form_Activate();
}

bool frm_lxtj::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

void frm_lxtj::Form_Activate() {
    const int every = Combo1->findText(QString::fromUtf8(kEveryLocation));
    if (every >= 0) Combo1->setCurrentIndex(every);
}

void frm_lxtj::ShowHead() {
    const QStringList heads = QStringLiteral("文献类型|种　　数|册　　数|金　　额").split(QLatin1Char('|'));
    for (int c = 0; c < heads.size(); ++c) msgrd->setText(0, c, heads[c]);
    msgrd->setWidthsTwips({2300, 2500, 2500, 2900});
    msgrd->setColumnCentred(0);
    msgrd->setRowHeightTwips(350);
    msgrd->stripe();
}

void frm_lxtj::Command1_Click() {
    if (DTPk0->date() > DTPk1->date()) {
        ui::dialogs().messageBox(QString::fromUtf8(kStatsDateError));
        DTPk0->setFocus();
        return;
    }
    ui::WaitCursor busy;
    const QString pattern =
        stats::choicePattern(Combo1->currentText() == QString::fromUtf8(kEveryLocation), Combo1->currentText());
    m_rows.reset();
    try {
        db::ResultTable rows = stats::countByType(m_db, pattern, DTPk0->date(), DTPk1->date());
        if (rows.rowCount() == 0) {
            busy.release();
            ui::dialogs().messageBox(QString::fromUtf8(kStatsNoRows));
            return;
        }
        Command2->setEnabled(true);
        Command4->setEnabled(true);
        qint64 titles = 0, copies = 0;
        Money amount;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const db::Row row = rows.row(r);
            titles += row.integer(1);
            copies += row.integer(2);
            if (!row.isNull(3)) amount += db::moneyValue(row.value(3));
        }
        msgrd->clearContents();
        msgrd->setRowCount(rows.rowCount() + 2);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const db::Row row = rows.row(r);
            msgrd->setText(r + 1, 0, row.text(0));
            msgrd->setText(r + 1, 1, QString::number(row.integer(1)));
            msgrd->setText(r + 1, 2, QString::number(row.integer(2)));
            msgrd->setText(r + 1, 3, row.isNull(3) ? QString() : plainMoney(db::moneyValue(row.value(3))));
        }
        ShowHead();
        const int last = rows.rowCount() + 1;
        msgrd->setText(last, 0, QStringLiteral("合　计"));
        msgrd->setText(last, 1, QString::number(titles));
        msgrd->setText(last, 2, QString::number(copies));
        msgrd->setText(last, 3, plainMoney(amount));
        m_rows = std::move(rows);
    } catch (const std::exception& e) {
        busy.release();
        ui::dialogs().messageBox(QString::fromUtf8(kStatsQueryError) + QString::fromUtf8(e.what()));
    }
}

std::unique_ptr<report::Report> frm_lxtj::boundReport() const {
    if (!m_rows) return nullptr;
    StatsCaptions c;
    c.library = m_session.libraryName;
    c.start = DTPk0->date();
    c.end = DTPk1->date();
    c.location = Combo1->currentText();
    return boundDrp_lxtj(*m_rows, c);
}

void frm_lxtj::Command2_Click() {
    try {
        if (std::unique_ptr<report::Report> drp = boundReport()) drp->show();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QString::fromUtf8(e.what()));
    }
    Form_Activate();  // back from the preview
}

void frm_lxtj::Command4_Click() {
    const QString title = QStringLiteral("文献分类统计表");
    const std::optional<QString> file = askWorkbookName(m_session.libraryName, title);
    if (!file) return;
    try {
        ui::WaitCursor busy;
        stats::writeListWorkbook(*file, m_session.libraryName + title + statsDateText(platform::clock().today()),
                                 msgrd->texts(),
                                 {stats::CellKind::Text, stats::CellKind::Count, stats::CellKind::Count,
                                  stats::CellKind::Amount});
    } catch (const workbook::WorkbookError& e) {
        ui::dialogs().messageBox(QString::fromUtf8(kExportShortError) + e.message());
    }
}

}  // namespace folium::zubo
