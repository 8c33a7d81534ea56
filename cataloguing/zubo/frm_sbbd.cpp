/*
 * A reprint window for book labels built on PendingListForm, which supplies the frames, barcode
 * range boxes, count label, list buttons and print and close buttons arranged here. Each range
 * read by chosenRows is appended by addRows to two parallel tables: prs with label lines and brs
 * with list lines. The two options choose which table the grid shows and which is printed. CmdAds
 * opens the label settings dialog, and the session's label parameters are read once on load.
 */
#include "frm_sbbd.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/labels/reprint_list.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/zubo/frm_prtset.h"
#include "cataloguing/zubo/holdings_output.h"
#include "cataloguing/zubo/ndrp.h"
#include "cataloguing/zubo/program_printer.h"
#include "common/db/guard/recordset.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace folium::zubo {

namespace {

// Column heads and widths for the label view and for the list view, chosen by listHead.
const GridLayout kLabelsHead{400, {{QStringLiteral("分类号"), 2500}, {QStringLiteral("种次号"), 1200}, {QStringLiteral("卷册号"), 1500}}, {}};
const GridLayout kListHead{400, {{QStringLiteral("题    名"), 2500}, {QStringLiteral("条码号"), 1200}, {QStringLiteral("索书号"), 1500}}, {}};

}  // namespace

frm_sbbd::frm_sbbd(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : PendingListForm(session, db, parent, "frm_sbbd", QStringLiteral("书标补打")) {
    addChoiceFrame();
    Option1 = objectNamed(new QRadioButton(QStringLiteral("书标"), Frame1), "Option1");
    Option1->setChecked(true);
    Option2 = objectNamed(new QRadioButton(QStringLiteral("书标清单"), Frame1), "Option2");
    auto* range = objectNamed(new QLabel(QStringLiteral("待打印书标的条码范围"), Frame1), "Label3_0");
    addRangeBoxes();
    addCount(QStringLiteral("共有[0]张书标待打印"));
    addListButtons();
    auto* choose = new QGridLayout(Frame1);
    choose->addWidget(Option1, 0, 0);
    choose->addWidget(Option2, 0, 1);
    choose->addWidget(range, 1, 0, 1, 2);
    placeRange(choose, 2);
    choose->addWidget(Label2, 4, 0, 1, 2);
    placeListButtons(choose, 5);

    addListFrame(QStringLiteral("待打印书标列表"));
    addPrintButton();
    CmdAds = catforms::commandButton(Frame3, "CmdAds", "设置(&S)");
    addCloseButton();
    auto* operate = new QHBoxLayout(Frame3);
    operate->addWidget(Command6);
    operate->addWidget(CmdAds);
    operate->addWidget(Command3);
    placeFrames(4740);

    connect(Option1, &QRadioButton::clicked, this, &frm_sbbd::Option_Click);
    connect(Option2, &QRadioButton::clicked, this, &frm_sbbd::Option_Click);
    connect(CmdAds, &QPushButton::clicked, this, &frm_sbbd::CmdAds_Click);

    Form_Load();
}

void frm_sbbd::Form_Load() {
    try {
        showListHead(*mfg, kLabelsHead);
        // A notice is shown only when reading the label parameters returns one; a thrown failure
        // is shown instead.
        if (const auto notice = cat::GetBqcs(m_db, m_session.labelParams)) ui::showNotice(*notice);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

const GridLayout& frm_sbbd::listHead() const { return Option1->isChecked() ? kLabelsHead : kListHead; }

// Both tables exist once addRows has run, and it is only called after that.
void frm_sbbd::showList() { bindGrid(*mfg, Option1->isChecked() ? *prs : *brs, listHead()); }

void frm_sbbd::showCount() {
    // Before the first range is added there is no table, and the count shows 0.
    Label2->setText(QStringLiteral("共有[%1]张书标待打印").arg(prs ? prs->rowCount() : 0));
}

std::optional<db::ResultTable> frm_sbbd::chosenRows(ui::WaitCursor& busy) {
    // Both ends must be barcode texts of the session's barcode length, otherwise the range is
    // refused through badRange.
    if (!labels::isBarcodeText(Text1->text(), m_session.barcodeLen) ||
        !labels::isBarcodeText(Text2->text(), m_session.barcodeLen))
        return badRange(busy);
    return labels::reprintCopies(m_db, Text1->text(), Text2->text());
}

void frm_sbbd::addRows(const db::ResultTable& copies) {
    // Both tables come from the same copies, so row i of each describes the same copy.
    const db::ResultTable labelRows = labels::labelLines(copies), listRows = labels::listLines(copies);
    // The first range creates both tables with their columns; later ranges only append, and
    // nothing here drops copies already listed.
    if (!prs) {
        prs = db::ResultTable{labelRows.columns, {}};
        brs = db::ResultTable{listRows.columns, {}};
    }
    prs->rows += labelRows.rows;
    brs->rows += listRows.rows;
    showList();
    showCount();
}

// The row at the same index is removed from brs.
void frm_sbbd::rowRemoved(int row) { brs->rows.removeAt(row); }

void frm_sbbd::Option_Click() {
    Text1->setFocus();
    // Focus returns to the range start; the grid is redrawn only when there are rows to show.
    if (prs && prs->rowCount() > 0) showList();
}

void frm_sbbd::printList() {
    // The table printed follows the chosen option, with the session's label parameters and the
    // program printer.
    SetReport(db::Recordset::fromTable(Option1->isChecked() ? *prs : *brs), m_session.labelParams, &programPrinter());
}

void frm_sbbd::CmdAds_Click() {
    // The settings dialog is modal; after it closes, the session may already hold a new font or
    // alignment even if nothing was saved.
    frm_prtset settings(m_session, m_db, this);
    ui::execRead(settings);
}

}  // namespace folium::zubo
