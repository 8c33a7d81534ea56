/*
 * Builds the barcode-label printing window on CopyListForm and supplies its range, list, count and
 * print steps. Rows from rangeRows are appended by addRows to the pending list prs, and the count
 * label is refreshed after each addition. printList hands the barcodes of that list to the barcode
 * sheet report. The chck box turns a range into every number in it and disables the other choices.
 * The chkcq box turns a range into the numbers missing between existing copies.
 */
#include "frm_tmdy.h"

#include "cataloguing/labels/barcode_labels.h"
#include "cataloguing/labels/reprint_list.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/zubo/drp_tm.h"
#include "cataloguing/zubo/holdings_output.h"
#include "cataloguing/zubo/program_printer.h"
#include "common/dialogs/dialogs.h"
#include "common/forms/select_barcode_font.h"
#include "common/platform/clock.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace folium::zubo {

frm_tmdy::frm_tmdy(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : CopyListForm(session, db, parent, "frm_tmdy", QStringLiteral("图书条码打印")) {
    addChoiceFrame();
    chck = objectNamed(new QCheckBox(QStringLiteral("打印未入库图书条码"), Frame1), "chck");
    addCopyChoices(platform::clock().today(), QStringLiteral("按条码号"));
    Combo1->addItems({QStringLiteral("丢失"), QStringLiteral("损坏"), QStringLiteral("不外借")});
    chkcq = objectNamed(new QCheckBox(QStringLiteral("查缺"), Frame1), "chkcq");
    addRangeBoxes();
    addCount(QStringLiteral("共有[0]张条码待打印"));
    addListButtons();
    auto* choose = new QGridLayout(Frame1);
    choose->addWidget(chck, 0, 0, 1, 2);
    placeCopyChoices(choose, 1);
    choose->addWidget(Option2, 7, 0);
    choose->addWidget(chkcq, 7, 1);
    placeRange(choose, 8);
    choose->addWidget(Label2, 10, 0, 1, 2);
    placeListButtons(choose, 11);

    addListFrame(QStringLiteral("打印条码列表"));
    addPrintButton();
    addCloseButton();
    auto* operate = new QHBoxLayout(Frame3);
    operate->addWidget(Command6);
    operate->addWidget(Command3);
    placeFrames(5940);

    // The filter watches Command6's mouse releases so that a right-button release opens the
    // barcode font chooser.
    Command6->installEventFilter(this);
    connect(chck, &QCheckBox::clicked, this, &frm_tmdy::chck_Click);

    showListHead(*mfg, listHead());
    ui::readAtOpening(*this, [this] { loadStatuses(true); });
}

// Printing every number of a range needs only the range boxes. So the other choices and 查缺 are
// disabled, 查缺 is unchecked, Option2 is selected and focus moves to the first range box.
void frm_tmdy::chck_Click() {
    const bool every = chck->isChecked();
    Option1->setEnabled(!every);
    Option3->setEnabled(!every);
    Option4->setEnabled(!every);
    chkcq->setEnabled(!every);
    if (every) {
        chkcq->setChecked(false);
        Option2->setChecked(true);
        Text1->setFocus();
    }
}

// Both ends must be barcode text of the session's barcode length; otherwise badRange decides the
// result. chck is tested first, so it wins over chkcq. With chckcq, an empty result returns
// nullopt, so nothing is added. Without either box, the result is the copies whose barcodes fall
// in the range.
std::optional<db::ResultTable> frm_tmdy::rangeRows(ui::WaitCursor& busy) {
    const int length = m_session.barcodeLen;
    if (!labels::isBarcodeText(Text1->text(), length) || !labels::isBarcodeText(Text2->text(), length))
        return badRange(busy);
    if (chck->isChecked()) return labels::everyNumber(Text1->text(), Text2->text(), length);
    if (chkcq->isChecked()) {
        db::ResultTable missing = labels::missingNumbers(m_db, Text1->text(), Text2->text(), length);
        if (missing.rowCount() == 0) {
            // The wait cursor is released before the notice so it does not stay over the dialog.
            busy.release();
            ui::dialogs().info(QString::fromUtf8(labels::kNoMissingBarcode));
            return std::nullopt;
        }
        return missing;
    }
    return labels::copiesInRange(m_db, Text1->text(), Text2->text());
}

// The list's shape is made on the first addition, and later rows are simply appended. Nothing here
// removes a barcode that is already listed, so adding the same range twice lists it twice.
void frm_tmdy::addRows(const db::ResultTable& rows) {
    if (!prs) prs = labels::barcodeListShape();
    prs->rows += rows.rows;
    bindGrid(*mfg, *prs, listHead());
    showCount();
}

void frm_tmdy::showCount() {
    // prs stays nullopt until the first addition, so the count reads 0 until then.
    Label2->setText(QStringLiteral("共有[%1]张条码待打印").arg(prs ? prs->rowCount() : 0));
}

void frm_tmdy::printList() { set_report(*prs); }

// Column 2 of each row is tmh, the barcode, in the list's order sm, zzmc, tmh, jg, rkrq.
void frm_tmdy::set_report(const db::ResultTable& rspt) {
    try {
        QStringList barcodes;
        for (const QVariantList& row : rspt.rows) barcodes << row.value(2).toString();
        barcodeSheetReport(barcodes, m_session, m_session.libraryName)->show(&programPrinter());
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// Returning false passes every event on, so the button keeps its own click handling. A right
// release only adds the font chooser on top of that.
bool frm_tmdy::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Command6 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        forms::SelectBarcodeFont(m_session);
    return false;
}

}  // namespace folium::zubo
