/*
 * Builds the barcode-label report and binds it to a sheet of barcodes. makeDRp_tm lays out one
 * detail section with four label columns and marks their controls by position. barcodeSheetReport
 * then sets the symbol fonts, the data source, the library-name captions and the data fields on
 * those same positions, so the two functions must agree on the order in which controls are added.
 */
#include "drp_tm.h"

#include "cataloguing/labels/barcode_labels.h"

namespace folium::zubo {

using report::Report;
using report::Section;
using report::SectionKind;

// Controls are numbered by the order they are added. Each of the first three loops adds one kind
// of control to columns one to three, and column four's three controls come last, so they get
// positions 10 to 12.
std::unique_ptr<Report> makeDRp_tm() {
    auto drp = std::make_unique<Report>(QStringLiteral("图书条码打印"));
    drp->page().setMargins(400, 400, 400, 400);
    drp->setFont({QStringLiteral("宋体"), 9, false});
    Section& detail = drp->addSection(SectionKind::Detail, QStringLiteral("Detail"), 1150);
    // Left edges of the first three columns; the fourth column's edge, 8640, is written out below.
    const int lefts[3] = {45, 2865, 5715};
    const char* symbols[3] = {"Txt2", "Txt4", "txt6"};
    const char* texts[3] = {"Txt7", "txt8", "txt9"};
    for (int i = 0; i < 3; ++i) detail.addTextBox(QString::fromLatin1(symbols[i]), lefts[i], 210, 2460, 390);
    for (int i = 0; i < 3; ++i) detail.addTextBox(QString::fromLatin1(texts[i]), lefts[i], 520, 2460, 240);
    for (int i = 0; i < 3; ++i) detail.addLabel(QStringLiteral("Label%1").arg(i + 1), lefts[i], 15, 2460, 285);
    detail.addTextBox(QStringLiteral("Text1"), 8640, 210, 2460, 390);
    detail.addTextBox(QStringLiteral("Text2"), 8640, 520, 2460, 240);
    detail.addLabel(QStringLiteral("Label4"), 8640, 15, 2460, 285);
    // Positions 1, 2, 3 and 10 are the symbol boxes (Txt2, Txt4, txt6, Text1).
    for (int position : {1, 2, 3, 10}) detail.controls(position).setBarcode(true);
    // Positions 7, 8, 9 and 12 are the four library-name labels.
    for (int position : {7, 8, 9, 12}) detail.controls(position).setAlignment(report::Alignment::Left);
    return drp;
}

std::unique_ptr<Report> barcodeSheetReport(const QStringList& barcodes, const barcode::BarcodeFontChoice& font,
                                           const QString& libraryName) {
    std::unique_ptr<Report> drp = makeDRp_tm();
    // The detail is the only section added, so it is section 1.
    Section& detail = drp->sections(1);
    for (int position : {1, 2, 3, 10}) {
        report::Control& symbol = detail.controls(position);
        // This size is always replaced in the branch below; an empty barcodeFont means no font has
        // been chosen yet.
        symbol.setFontSize(barcode::kBarcodeFontSize);
        if (!font.barcodeFont.isEmpty()) {
            symbol.setFontName(font.barcodeFont).setFontSize(font.barcodeFontSize);
        } else {
            symbol.setFontName(QString::fromUtf8(barcode::kBarcodeFontName)).setFontSize(barcode::kBarcodeFontSize);
        }
    }
    drp->setDataSource(labels::barcodeSheet(barcodes));
    // Each name label reads the library name followed by "图书馆".
    for (int position : {12, 9, 8, 7}) detail.controls(position).setCaption(libraryName + QStringLiteral("图书馆"));
    const struct {
        int symbol, text;
        const char* field;
    } bindings[] = {{1, 4, "flh1"}, {2, 5, "flh2"}, {3, 6, "flh3"}, {10, 11, "zch1"}};
    for (const auto& b : bindings) {
        detail.controls(b.symbol).setDataField(QString::fromLatin1(b.field));
        detail.controls(b.text).setDataField(QString::fromLatin1(b.field));
    }
    return drp;
}

}  // namespace folium::zubo
