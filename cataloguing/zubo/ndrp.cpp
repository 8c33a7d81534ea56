/*
 * Builds the spine-label report and sends a recordset of labels to it. makeNdrp creates a bare
 * report whose detail section holds kLabelBoxes text boxes at a placeholder size. labelSheetReport
 * computes the sheet layout from the parameters, binds each box to its column, places and styles
 * the visible ones, and sets the band height. SetReport first gives the printer the same page that
 * labelSheetPage gives the report, then checks the recordset, copies its rows with recordsetRows
 * and shows the report built from them.
 */
#include "ndrp.h"

#include "cataloguing/labels/label_sheet.h"
#include "common/db/guard/recordset.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"

#include <QPrinter>

namespace folium::zubo {

using report::Alignment;
using report::Report;
using report::Section;
using report::SectionKind;

std::unique_ptr<Report> makeNdrp() {
    auto drp = std::make_unique<Report>(QStringLiteral("标签打印"));
    drp->setFont({QStringLiteral("宋体"), 12, false});
    Section& detail = drp->addSection(SectionKind::Detail, QStringLiteral("Detail"), 1000);
    // Boxes are named Text1 to TextN, counted from 1, and labelSheetReport reaches them by the
    // same count through controls(b + 1).
    for (int b = 1; b <= labels::kLabelBoxes; ++b) detail.addTextBox(QStringLiteral("Text%1").arg(b), 0, 0, 1000, 300);
    return drp;
}

// The report's page and the printer's layout in SetReport both come from here, so the paper,
// orientation and margins on the preview and at the printer are the same.
report::PageSetup labelSheetPage(const cat::LabelParams& params) {
    const labels::LabelSheetLayout sheet = labels::labelSheetLayout(params);
    report::PageSetup page;
    page.setCustomPaper(sheet.paperWidth, sheet.paperHeight);
    page.orientation = sheet.portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    page.setMargins(sheet.leftMargin, sheet.topMargin, sheet.rightMargin, sheet.bottomMargin);
    return page;
}

std::unique_ptr<Report> labelSheetReport(const db::ResultTable& rows, const cat::LabelParams& params) {
    const labels::LabelSheetLayout sheet = labels::labelSheetLayout(params);
    std::unique_ptr<Report> drp = makeNdrp();
    drp->page() = labelSheetPage(params);
    drp->setDataSource(labels::labelTable(rows, params.ls));
    Section& detail = drp->sections(1);
    const report::Font font{params.frnt, double(params.ftsz), params.ftbd};
    for (int b = 0; b < labels::kLabelBoxes; ++b) {
        const labels::LabelBox& box = sheet.boxes[b];
        report::Control& text = detail.controls(b + 1);
        // Every box gets its data field and visibility, hidden ones included; only visible boxes
        // get geometry and font after the continue.
        text.setDataField(box.column).setVisible(box.visible);
        if (!box.visible) continue;
        // The layout's alignment is carried over by its integer value, so the two alignment enums
        // must keep the same order.
        text.setAlignment(Alignment(int(box.alignment)))
            .setGeometry(box.geometry.left(), box.geometry.top(), box.geometry.width(), box.geometry.height())
            .setFont(font);
    }
    // Replaces the placeholder height of 1000 set in makeNdrp.
    detail.setHeight(sheet.bandHeight);
    return drp;
}

// Copies rows 0 to recordCount() - 1 and every column by index; an empty recordset gives the
// column names with no rows.
db::ResultTable recordsetRows(const db::Recordset& rs) {
    db::ResultTable t;
    t.columns = rs.columnNames();
    for (int r = 0; r < rs.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < rs.columnCount(); ++c) row << rs.valueAt(r, c);
        t.rows << row;
    }
    return t;
}

bool SetReport(const db::Recordset& labels, const cat::LabelParams& params, QPrinter* printer) {
    try {
        // The sheet reaches the printer first, whatever follows; it keeps it for the run.
        if (printer) {
            // The printer takes its page before the recordset checks, so a closed or empty
            // recordset still leaves the label sheet set on it; a null printer skips this and is
            // passed on to show.
            printer->setFullPage(true);
            printer->setPageLayout(labelSheetPage(params).pageLayout());
        }
        // A closed recordset is reported before an empty one; each case has its own message and
        // returns false.
        if (!labels.isOpen()) {
            ui::dialogs().info(QString::fromUtf8(kRecordsetClosed));
            return false;
        }
        if (labels.recordCount() == 0) {
            ui::dialogs().info(QString::fromUtf8(kNoLabelData));
            return false;
        }
        // The report lives only for this call and is destroyed when show returns.
        labelSheetReport(recordsetRows(labels), params)->show(printer);
        return true;
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("SetReport Error:") + describe(e));
        return false;
    }
}

}  // namespace folium::zubo
