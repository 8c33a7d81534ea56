/*
 * Runs the circulation statistics form. A date range and a reader type go to the routine sel_lttj,
 * whose rows hold a class value followed by the four counts the headings name. runQuery keeps
 * those rows in m_result, writes them into the grid beside fixed class labels with totals in the
 * last row, and enables printing. paintReport later draws the same m_result as a printed table and
 * adds up its own totals.
 */
#include "frm_lttj.h"

#include "circulation/queries/circulation_stats.h"
#include "flex_grid.h"
#include "circulation/queries/para_list.h"

#include "common/db/database.h"
#include "common/db/guard/procedures.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/list_reading.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace folium::circ {
namespace {

// Row kTotalRow, the last one, holds the totals, so result rows fill grid rows 1 to 22 at most.
constexpr int kGridRows = 24;
constexpr int kTotalRow = 23;

// A null count shows as 0.
QString countText(const QVariant& v) { return QString::number(v.isNull() ? 0 : v.toLongLong()); }

}  // namespace

FrmLttj::FrmLttj(db::Database& db, const QString& libraryName, QWidget* parent)
    : QDialog(parent), m_db(db), m_library(libraryName) {
    setObjectName(QStringLiteral("frm_lttj"));
    setWindowTitle(QStringLiteral("图书流通统计"));
    // Registers the circulation query routines so that runQuery can call sel_lttj by name.
    registerCirculationQueryRoutines(db::ProcedureRegistry::instance());

    auto* query = new QGroupBox(QStringLiteral("查询条件"));
    auto* ql = new QHBoxLayout(query);
    m_start = new QDateEdit;
    m_start->setObjectName(QStringLiteral("DTPk0"));
    m_end = new QDateEdit;
    m_end->setObjectName(QStringLiteral("DTPk1"));
    for (QDateEdit* d : {m_start, m_end}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Both dates default to today, so a first query counts a single day.
        d->setDate(platform::clock().today());
    }
    m_types = new QComboBox;
    m_types->setObjectName(QStringLiteral("Combo1"));
    ql->addWidget(new QLabel(QStringLiteral("流通日期：")));
    ql->addWidget(m_start);
    ql->addWidget(new QLabel(QStringLiteral("至")));
    ql->addWidget(m_end);
    ql->addSpacing(12);
    ql->addWidget(new QLabel(QStringLiteral("读者类型：")));
    ql->addWidget(m_types, 1);

    auto* functions = new QGroupBox(QStringLiteral("功能选择"));
    auto* fl = new QHBoxLayout(functions);
    auto* run = new QPushButton(QStringLiteral("查询(&Q)"));
    run->setObjectName(QStringLiteral("Command1"));
    run->setDefault(true);
    m_print = new QPushButton(QStringLiteral("打印(&P)"));
    m_print->setObjectName(QStringLiteral("Command2"));
    // Printing needs a result, so the button stays disabled until a query returns rows.
    m_print->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"));
    close->setObjectName(QStringLiteral("Command3"));
    for (QPushButton* b : {run, m_print, close}) fl->addWidget(b);

    m_grid = new FlexGrid(QStringLiteral("msgrd"));
    m_grid->setColumnCount(6);
    m_grid->setRowCount(kGridRows);
    // Tall enough for all 24 rows at 300 twips each.
    m_grid->setMinimumSize(640, 24 * twips(300) + 4);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto* top = new QHBoxLayout;
    top->addWidget(query, 1);
    top->addWidget(functions);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    connect(run, &QPushButton::clicked, this, &FrmLttj::runQuery);
    connect(m_print, &QPushButton::clicked, this, &FrmLttj::print);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    showHead();
    resize(760, 600);
    // If the reader types cannot be read, the form stays open without the all-types entry.
    // Otherwise that entry goes first and nothing is selected, which runQuery treats as all types.
    if (!ui::readAtOpening(*this, [this] { m_types->addItems(readParaList(m_db, QStringLiteral("dzlx"))); })) return;
    m_types->insertItem(0, QString::fromUtf8(kAllReaderTypes));
    m_types->setCurrentIndex(-1);
}

void FrmLttj::showHead() {
    const QStringList heads = {QStringLiteral("类  别"), QString(), QStringLiteral("借出册数"),
                               QStringLiteral("借出人次"), QStringLiteral("还入册数"), QStringLiteral("还入人次")};
    m_grid->setRowCount(kGridRows);
    m_grid->setHeadings(heads);
    // Viewport pixels times 15 gives twips. The four count columns share what is left after 1000
    // twips, with 9000 as a floor: 600 pixels give 9000, so 2000 each; 800 pixels give 12000, so
    // 2750 each. The second column gets width 0.
    const int gridWidth = m_grid->viewport()->width() * 15;
    const int each = qRound((qMax(gridWidth, 9000) - 1000) / 4.0);
    m_grid->setWidthsTwips({700, 0, each, each, each, each});
    // Rewrites the column-0 labels, which clearContents removes, so runQuery calls this again
    // after writing the counts.
    for (int k = 1; k <= kClassCount; ++k)
        m_grid->setText(k, 0, QStringLiteral(" ") + QLatin1Char(kClassLetters[k - 1]) + QStringLiteral(" 类"));
    m_grid->setText(kTotalRow, 0, QStringLiteral("合　计"));
    m_grid->setCurrentCell(1, 0);
}

void FrmLttj::runQuery() {
    // Equal dates pass and count one day.
    if (m_start->date() > m_end->date()) {
        ui::dialogs().messageBox(QString::fromUtf8(kStatsDateError), QStringLiteral("输入提示"), ui::Icon::Information);
        m_start->setFocus();
        return;
    }
    if (m_types->currentIndex() < 0) m_types->setCurrentIndex(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (qint64& t : m_totals) t = 0;
    m_result = {};
    // '%' matches any reader type; a chosen type is turned into a pattern by readerTypePattern.
    const QString pattern = m_types->currentIndex() == 0 ? QStringLiteral("%") : readerTypePattern(m_types->currentText());
    try {
        m_result = db::ProcedureRegistry::instance().call(
            m_db, QStringLiteral("sel_lttj"),
            {{QStringLiteral("rq1"), m_start->date()}, {QStringLiteral("rq2"), m_end->date()},
             {QStringLiteral("dzlx"), pattern}});
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::dialogs().messageBox(QStringLiteral("提取数据错误：") + QString::fromUtf8(e.what()));
        // Neither the last query's counts nor empty ones as if nothing was lent.
        m_print->setEnabled(false);
        m_grid->clearContents();
        showHead();
        ui::markNotRead(*m_grid);
        return;
    }
    if (m_result.rowCount() == 0) {
        QApplication::restoreOverrideCursor();
        ui::dialogs().messageBox(QStringLiteral("无符合条件的记录，请重新输入！"), QStringLiteral("输入提示"),
                                 ui::Icon::Information);
        return;
    }
    m_print->setEnabled(true);
    // Null counts become 0 in m_result itself, so both the grid and the printed table read 0. The
    // totals cover every result row, including any beyond the 22 the grid shows.
    for (QVariantList& row : m_result.rows)
        for (int c = 1; c <= 4 && c < row.size(); ++c) {
            if (row[c].isNull()) row[c] = 0;
            else m_totals[c - 1] += row[c].toLongLong();
        }
    // Result row k in grid row k, whatever its class letter.
    m_grid->clearContents();
    // Result row r goes to grid row r+1 and result column c to grid column c+1, so the class value
    // lands in the zero-width column 1 and the four counts in columns 2 to 5.
    for (int r = 0; r < m_result.rowCount() && r + 1 < kTotalRow; ++r)
        for (int c = 0; c < 5 && c < m_result.columnCount(); ++c)
            m_grid->setText(r + 1, c + 1, c == 0 ? m_result.value(r, 0).toString() : countText(m_result.value(r, c)));
    showHead();
    for (int c = 0; c < 4; ++c) m_grid->setText(kTotalRow, c + 2, QString::number(m_totals[c]));
    QApplication::restoreOverrideCursor();
}

void FrmLttj::print() {
    ui::dialogs().printPreview(m_library + QStringLiteral("图书流通统计表"),
                               [this](QPrinter& printer) { paintReport(printer); });
}

void FrmLttj::paintReport(QPrinter& printer) const {
    QPainter p(&printer);
    // 1440 twips per inch: at 600 dots per inch the scale is about 0.417, so a 300-twip line is
    // 125 pixels.
    const double scale = printer.resolution() / 1440.0;  // twips to device pixels
    auto x = [&](int t) { return int(t * scale); };
    const int line = x(300);
    int y = x(400);
    QFont title = p.font();
    title.setPointSize(16);
    title.setBold(true);
    p.setFont(title);
    p.drawText(x(570), y, m_library + QStringLiteral("图书流通统计表"));
    QFont body = p.font();
    body.setPointSize(10);
    body.setBold(false);
    p.setFont(body);
    y += line + x(100);
    p.drawText(x(570), y,
               QStringLiteral("流通日期：从") + m_start->date().toString(QStringLiteral("yyyy-MM-dd")) +
                   QStringLiteral("到") + m_end->date().toString(QStringLiteral("yyyy-MM-dd")) +
                   QStringLiteral("    读者类型：") + m_types->currentText());
    y += line + x(100);
    // Positions in twips for the class column and the four counts; each heading and its values sit
    // slightly apart.
    const int heads[] = {570, 1815, 3225, 4695, 6240};
    const int fields[] = {555, 1815, 3240, 4740, 6255};
    const QStringList headings = {QStringLiteral("类　别"), QStringLiteral("借出册数"), QStringLiteral("借出人次"),
                                  QStringLiteral("还入册数"), QStringLiteral("还入人次")};
    for (int c = 0; c < 5; ++c) p.drawText(x(heads[c]), y, headings[c]);
    p.drawLine(x(500), y + x(60), x(7400), y + x(60));
    qint64 sums[4] = {0, 0, 0, 0};
    // Every result row is drawn, even those the grid cannot show, and the sums are counted again
    // from m_result rather than taken from m_totals.
    for (int r = 0; r < m_result.rowCount(); ++r) {
        y += line;
        for (int c = 0; c < 5 && c < m_result.columnCount(); ++c) {
            const QVariant v = m_result.value(r, c);
            p.drawText(x(fields[c]), y, c == 0 ? v.toString() : countText(v));
            if (c > 0) sums[c - 1] += v.toLongLong();
        }
    }
    p.drawLine(x(500), y + x(60), x(7400), y + x(60));
    y += line;
    p.drawText(x(fields[0]), y, QStringLiteral("合　计"));
    for (int c = 0; c < 4; ++c) p.drawText(x(fields[c + 1]), y, QString::number(sums[c]));
}

void showCirculationStats(QWidget* parent, db::Database& db, const QString& libraryName) {
    // Lives on the stack: execRead returns when the form closes, and the form is destroyed when
    // this scope ends.
    FrmLttj form(db, libraryName, parent);
    ui::execRead(form);
}

}  // namespace folium::circ
