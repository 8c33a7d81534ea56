/*
 * Builds the single-copy holdings list form, with sort choice, location, and either an accession
 * date range or a barcode range, on top of HoldingsListForm. readList checks the range for the
 * mode chosen and builds a HoldingsListQuery; a bad input goes through refuse, which returns
 * false. The fetched rows stay in m_rows for boundChosenReport and exportChosen. eventFilter moves
 * focus through the barcode boxes on Enter.
 */
#include "bm_gcqd.h"

#include "cataloguing/holdings/list_patterns.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/zubo/drp_gcqd.h"
#include "cataloguing/zubo/holdings_output.h"
#include "cataloguing/zubo/stats_window.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/report/report.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/wait_cursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folium::zubo {

bm_gcqd::bm_gcqd(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : HoldingsListForm(session, db, parent, "bm_gcqd", QStringLiteral("打印馆藏清单"),
                       {QStringLiteral("提取数据错误："), true}) {
    auto* sortFrame = objectNamed(new QGroupBox(QStringLiteral("请选择排序类型"), this), "Frame1");
    Option1 = objectNamed(new QRadioButton(QStringLiteral("按条码号"), sortFrame), "Option1");
    Option2 = objectNamed(new QRadioButton(QStringLiteral("按索书号"), sortFrame), "Option2");
    Option3 = objectNamed(new QRadioButton(QStringLiteral("按题名"), sortFrame), "Option3");
    Option1->setChecked(true);
    auto* sorts = new QHBoxLayout(sortFrame);
    sorts->addWidget(Option1);
    sorts->addWidget(Option2);
    sorts->addWidget(Option3);

    auto* placeFrame = objectNamed(new QGroupBox(QStringLiteral("馆藏地址"), this), "Frame2");
    CmbCz = objectNamed(new QComboBox(placeFrame), "CmbCz");
    CmbCz->setMinimumWidth(2400 / 15);
    auto* places = new QHBoxLayout(placeFrame);
    places->addWidget(new QLabel(QStringLiteral("请选择待打印的藏址："), placeFrame));
    places->addWidget(CmbCz, 1);

    auto* modeFrame = objectNamed(new QGroupBox(QStringLiteral("打印方式"), this), "Frame3");
    Option4 = objectNamed(new QRadioButton(modeFrame), "Option4");
    Option5 = objectNamed(new QRadioButton(modeFrame), "Option5");
    Option4->setChecked(true);
    auto* dates = objectNamed(new QGroupBox(QStringLiteral("入藏日期"), modeFrame), "Frame4");
    auto* barcodes = objectNamed(new QGroupBox(QStringLiteral("条码范围"), modeFrame), "Frame5");
    auto* dateBoxes = new QGridLayout(dates);
    auto* barcodeBoxes = new QGridLayout(barcodes);
    // The date range defaults to 1 January 2003 through today.
    const QDate starts[2] = {QDate(2003, 1, 1), platform::clock().today()};
    for (int i = 0; i < 2; ++i) {
        DTPk[i] = statsDatePicker(dates, i == 0 ? "DTPk_0" : "DTPk_1", starts[i]);
        dateBoxes->addWidget(new QLabel(i == 0 ? QStringLiteral("从：") : QStringLiteral("到："), dates), i, 0);
        dateBoxes->addWidget(DTPk[i], i, 1);
        Text1[i] = objectNamed(new QLineEdit(barcodes), i == 0 ? "Text1_0" : "Text1_1");
        barcodeBoxes->addWidget(new QLabel(i == 0 ? QStringLiteral("从：") : QStringLiteral("到："), barcodes), i, 0);
        barcodeBoxes->addWidget(Text1[i], i, 1);
        // The filter is installed only on the barcode boxes; eventFilter uses it to chain Enter
        // from the start box to the end box and then to Command1.
        Text1[i]->installEventFilter(this);
    }
    auto* modes = new QGridLayout(modeFrame);
    modes->addWidget(Option4, 0, 0);
    modes->addWidget(dates, 0, 1);
    modes->addWidget(Option5, 1, 0);
    modes->addWidget(barcodes, 1, 1);
    modes->setColumnStretch(1, 1);

    placeFrames({sortFrame, placeFrame, modeFrame}, false);

    // Clicking a mode puts focus in its first box. Using the box as the connection context drops
    // the connection if the box is destroyed.
    connect(Option4, &QRadioButton::clicked, DTPk[0], [this] { DTPk[0]->setFocus(); });
    connect(Option5, &QRadioButton::clicked, Text1[0], [this] { Text1[0]->setFocus(); });

    Form_Load();
}

void bm_gcqd::Form_Load() {
    ui::readAtOpening(*this, [this] { fillLocations(m_db, CmbCz); });
}

bool bm_gcqd::refuse(ui::WaitCursor& busy, QWidget* focus, const QString& text, const QString& title) {
    // The wait cursor is released before the message, so the dialog is not shown under it.
    // Returning false lets each readList branch return refuse's result directly.
    busy.release();
    ui::dialogs().info(text, title);
    focus->setFocus();
    return false;
}

bool bm_gcqd::readList(ui::WaitCursor& busy) {
    holdings::HoldingsListQuery query;
    // Index 0, the first location entry, stands for every location.
    query.locationPattern = holdings::locationPattern(CmbCz->currentText(), CmbCz->currentIndex() == 0);
    // Barcode order is the fallback, chosen whenever neither call number nor title is checked;
    // Option1 is checked by default.
    query.order = Option2->isChecked()   ? holdings::ListOrder::CallNumber
                  : Option3->isChecked() ? holdings::ListOrder::Title
                                         : holdings::ListOrder::Barcode;
    if (Option5->isChecked()) {
        const QString first = Text1[0]->text(), last = Text1[1]->text();
        switch (holdings::checkBarcodeRange(first, last)) {
        case holdings::RangeFault::NoFirst: return refuse(busy, Text1[0], QStringLiteral("开始条码号错误!"));
        case holdings::RangeFault::NoLast: return refuse(busy, Text1[1], QStringLiteral("结束条码号错误!"));
        // A reversed range puts focus on the start box, as a missing start does.
        case holdings::RangeFault::Reversed: return refuse(busy, Text1[0], QStringLiteral("条码号错误!"));
        case holdings::RangeFault::None: break;
        }
        // In barcode mode the dates are left out of the query; in date mode the barcodes are.
        query.byBarcode = true;
        query.firstBarcode = first;
        query.lastBarcode = last;
    } else {
        // Only a start later than the end is refused, so a single day (equal dates) is allowed.
        if (DTPk[0]->date() > DTPk[1]->date())
            return refuse(busy, DTPk[0], QStringLiteral("起始日期必须小于终止日期，请重新输入！"),
                          QStringLiteral("输入提示"));
        query.from = DTPk[0]->date();
        query.to = DTPk[1]->date();
    }
    // Each run replaces m_rows, so the report and export always use the latest list, even when it
    // is empty.
    m_rows = holdings::holdingsList(m_db, query);
    if (m_rows->rowCount() == 0) return noRows(busy);
    return true;
}

std::unique_ptr<report::Report> bm_gcqd::boundChosenReport() { return boundReport(*m_rows); }

std::unique_ptr<report::Report> bm_gcqd::boundReport(const db::ResultTable& rows) {
    std::unique_ptr<report::Report> drp = makeDrp_gcqd();
    drp->setDataSource(rows);
    report::Section& detail = drp->sections(3);
    const struct {
        const char* box;
        const char* field;
    } fields[] = {{"Text1", "sm"}, {"Text3", "zzmc"}, {"Text4", "isbn"}, {"Text5", "ssh"}, {"Text2", "tmh"}, {"Text6", "jg"}};
    for (const auto& f : fields)
        detail.controls(QString::fromLatin1(f.box)).setDataField(QString::fromLatin1(f.field));
    // The price box is formatted as money, and so is the total control at index 2 of section 5,
    // which is bound to jg; setDataField returns the control, which lets setMoney be chained onto
    // it.
    detail.controls(QStringLiteral("Text6")).setMoney(true);
    drp->sections(5).controls(2).setDataField(QStringLiteral("jg")).setMoney(true);
    report::Section& head = drp->sections(1);
    head.controls(QStringLiteral("Label1")).setCaption(m_session.libraryName + QStringLiteral("图书馆馆藏清单"));
    // The heading always shows the two dates, in barcode mode as well.
    head.controls(QStringLiteral("Label16")).setCaption(DTPk[0]->date());
    head.controls(QStringLiteral("Label18")).setCaption(DTPk[1]->date());
    head.controls(QStringLiteral("Label20")).setCaption(CmbCz->currentText());
    return drp;
}

void bm_gcqd::exportChosen() {
    const QString place = QStringLiteral("       馆藏地址：") + CmbCz->currentText();
    // The info line follows the mode, for example "入藏日期从： 2003-01-01 到： ..." followed by the
    // location text.
    const QString info =
        Option5->isChecked()
            ? QStringLiteral("条码号从： ") + Text1[0]->text() + QStringLiteral(" 到： ") + Text1[1]->text() + place
            : QStringLiteral("入藏日期从： ") + DTPk[0]->date().toString(QStringLiteral("yyyy-MM-dd")) +
                  QStringLiteral(" 到： ") + DTPk[1]->date().toString(QStringLiteral("yyyy-MM-dd")) + place;
    exportList({.rows = *m_rows,
                .libraryName = m_session.libraryName,
                .proposedName = m_session.libraryName + QStringLiteral("馆藏图书清单") + todayText(),
                .title = QStringLiteral("馆藏图书清单"),
                .infoLine = info,
                .headings = {QStringLiteral("题  名"), QStringLiteral("著  者"), QStringLiteral("ISBN"),
                             QStringLiteral("索书号"), QStringLiteral("条码号"), QStringLiteral("价  格")}});
}

bool bm_gcqd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Enter in the end box only moves focus to Command1 and does not press it; every other key,
    // and Enter in other widgets, passes through.
    if (watched == Text1[0]) Text1[1]->setFocus();
    else if (watched == Text1[1]) Command1->setFocus();
    else return false;
    return true;
}

}  // namespace folium::zubo
