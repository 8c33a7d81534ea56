/*
 * Builds the printed reader cards. makeCard lays out one framed card per detail row, adding the
 * photo place and the 补办 mark only when the cards ask for them. readerCardReport then sets the
 * title and gives the report the rows with a barcode column added. cardLayoutName only picks the
 * name of the matching layout.
 */
#include "reader_card_print.h"

#include "common/report/report.h"

namespace folium::jimu {

using report::Alignment;
using report::Report;
using report::Section;
using report::SectionKind;

namespace {

// The card, twips: ID-1 size, its frame drawn inside the band.
constexpr int kCardWidth = 4853;
constexpr int kCardHeight = 3061;
// Each detail band is 300 twips taller than the card, leaving a gap between consecutive cards.
constexpr int kBand = kCardHeight + 300;
// The photo place at the card's right: 25 × 32 mm.
constexpr int kPhotoLeft = kCardWidth - 1560;
constexpr int kPhotoTop = 620;
constexpr int kPhotoWidth = 1417;
constexpr int kPhotoHeight = 1814;

// Draws a rectangle as four lines, the vertical ones with width 0 and a height; the prefix keeps
// the names of the card's lines and the photo's lines apart.
void addFrame(Section& s, const QString& prefix, int left, int top, int width, int height) {
    s.addLine(prefix + QStringLiteral("Top"), left, top, width);
    s.addLine(prefix + QStringLiteral("Bottom"), left, top + height, width);
    s.addLine(prefix + QStringLiteral("Left"), left, top, 0, height);
    s.addLine(prefix + QStringLiteral("Right"), left + width, top, 0, height);
}

// The barcode's text: the card number between the start and stop "*".
db::ResultTable withBarcodeColumn(const db::ResultTable& rows) {
    db::ResultTable out = rows;
    const int card = rows.columnIndex(QStringLiteral("dzzh"));
    out.columns << QStringLiteral("txm");
    // The number is trimmed so that padding does not enter the barcode: "000001 " becomes
    // "*000001*".
    for (QVariantList& r : out.rows) r << QStringLiteral("*%1*").arg(r.value(card).toString().trimmed());
    return out;
}

std::unique_ptr<Report> makeCard(const ReaderCards& cards) {
    auto r = std::make_unique<Report>(QStringLiteral("打印读者证"));
    r->setFont({QStringLiteral("宋体"), 10, false});
    Section& card = r->addSection(SectionKind::Detail, QStringLiteral("Section1"), kBand);
    addFrame(card, QStringLiteral("Card"), 0, 0, kCardWidth, kCardHeight);
    card.addLabel(QStringLiteral("Title"), 0, 150, kCardWidth, 400)
        .setFont({QStringLiteral("宋体"), 14, true})
        .setAlignment(Alignment::Center);
    if (cards.reissue)
        card.addLabel(QStringLiteral("Reissue"), kCardWidth - 700, 60, 640, 260, QStringLiteral("补办"))
            .setAlignment(Alignment::Right);
    const char* captions[] = {"证　号：", "姓　名：", "性　别：", "类　型：", "有效期："};
    const char* fields[] = {"dzzh", "dzxm", "sex", "dzlx", "yxq"};
    // The value boxes start at 1250, so with the photo place they end at 3243, 50 twips short of
    // the photo at 3293; without it they end at 4803, 50 twips inside the card.
    const int fieldWidth = (cards.photo ? kPhotoLeft : kCardWidth) - 1300;
    for (int i = 0; i < 5; ++i) {
        // Rows sit 330 twips apart, from 700 to 2020; the last ends at 2320, above the barcode at
        // 2420.
        const int top = 700 + i * 330;
        card.addLabel(QStringLiteral("Label%1").arg(i + 1), 250, top, 1000, 300, QString::fromUtf8(captions[i]));
        card.addTextBox(QStringLiteral("Text%1").arg(i + 1), 1250, top, fieldWidth, 300)
            .setDataField(QString::fromLatin1(fields[i]));
    }
    report::Control& bars = card.addTextBox(QStringLiteral("Barcode"), 250, 2420, 3000, 500);
    bars.setBarcode(true).setDataField(QStringLiteral("txm"));
    // Without a chosen font the barcode box gets no font of its own.
    if (!cards.font.barcodeFont.isEmpty())
        bars.setFont({cards.font.barcodeFont, double(cards.font.barcodeFontSize), false});
    if (cards.photo) {
        addFrame(card, QStringLiteral("Photo"), kPhotoLeft, kPhotoTop, kPhotoWidth, kPhotoHeight);
        card.addLabel(QStringLiteral("PhotoMark"), kPhotoLeft, kPhotoTop + kPhotoHeight / 2 - 150, kPhotoWidth, 300,
                      QStringLiteral("贴照片"))
            .setAlignment(Alignment::Center);
        // Over the box: the reader's photo where there is one.
        card.addTextBox(QStringLiteral("Photo"), kPhotoLeft + 15, kPhotoTop + 15, kPhotoWidth - 30, kPhotoHeight - 30)
            .setPicture(true)
            .setDataField(QStringLiteral("zp"));
    }
    return r;
}

}  // namespace

QString cardLayoutName(const ReaderCards& cards) {
    if (cards.reissue) return cards.photo ? QStringLiteral("drp_PRTZPdzz") : QStringLiteral("drp_PRTZP");
    return cards.photo ? QStringLiteral("drp_NewZPdzz") : QStringLiteral("drp_dzz");
}

std::unique_ptr<Report> readerCardReport(const ReaderCards& cards) {
    std::unique_ptr<Report> r = makeCard(cards);
    // makeCard leaves the title empty; section 1 is the detail band, the card's only section.
    r->sections(1).controls(QStringLiteral("Title")).setCaption(cards.libraryName + QStringLiteral("读者证"));
    r->setDataSource(withBarcodeColumn(cards.rows));
    return r;
}

}  // namespace folium::jimu
