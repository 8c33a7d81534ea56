/*
 * Turns text into Code 39 bars through zint and paints them, or prints the text in a barcode font
 * where one is installed. code39Modules has zint encode the text and lay it out as vector
 * rectangles, then maps each rectangle back onto whole modules to give a true/false pattern.
 * drawCode39 and renderCode39 both start from that pattern: the first scales it onto any
 * rectangle, and the second draws it into a white image with margins. drawBarcode prefers the font
 * and falls back to the drawn bars.
 */
#include "common/barcode/code39.h"

#include <QFontDatabase>
#include <QPainter>

#include <cmath>
#include <memory>
#include <zint.h>

namespace folium::barcode {

namespace {

// Lets the unique_ptr free the zint symbol on each early return of code39Modules as well as the
// normal one.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

}  // namespace

// A blank family is refused before the lookup; otherwise the trimmed name is matched against the
// installed families without regard to case.
bool barcodeFontInstalled(const QString& family) {
    if (family.trimmed().isEmpty()) return false;
    return QFontDatabase::families().contains(family.trimmed(), Qt::CaseInsensitive);
}

QList<bool> code39Modules(const QString& text, QString* error) {
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        if (error) *error = QStringLiteral("zint: out of memory");
        return {};
    }
    // With no text line, no whitespace and no quiet zones, the vector holds only the bars, so its
    // width spans exactly the symbol's modules.
    symbol->symbology = BARCODE_CODE39;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray data = text.toLatin1();
    // toLatin1 substitutes characters it cannot hold, so a round trip that differs from the text
    // means it cannot be encoded; empty text is refused too.
    if (text.isEmpty() || QString::fromLatin1(data) != text) {
        if (error) *error = QStringLiteral("Code 39 cannot hold the text");
        return {};
    }
    int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // The vector is built only when encoding returned below ZINT_ERROR (warnings pass), at scale
    // 0.
    if (rc < ZINT_ERROR) rc = ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) {
        if (error) *error = QString::fromLatin1(symbol->errtxt);
        return {};
    }
    const int modules = symbol->width;
    // With a vector 120 wide and 60 modules, unit is 2, and a rectangle at x 10 and 4 wide marks
    // modules 5 and 6 dark; rounding absorbs fractional positions.
    const double unit = double(symbol->vector->width) / modules;
    QList<bool> pattern(modules, false);
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        const int from = int(std::lround(r->x / unit));
        const int count = int(std::lround(r->width / unit));
        // Indexes below 0 or past the last module are skipped, so a rounded rectangle never writes
        // outside the pattern.
        for (int m = from; m < from + count && m < modules; ++m)
            if (m >= 0) pattern[m] = true;
    }
    return pattern;
}

bool drawCode39(QPainter& painter, const QRectF& rect, const QString& text) {
    const QList<bool> pattern = code39Modules(text);
    if (pattern.isEmpty()) return false;
    // Modules may fall on fractional widths: a rect 300 wide holding 150 modules gives 2 per
    // module.
    const double unit = rect.width() / pattern.size();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    int m = 0;
    while (m < pattern.size()) {
        if (!pattern[m]) {
            ++m;
            continue;
        }
        // A whole run of dark modules becomes one rectangle, so neighbouring bars show no seams
        // between them.
        int end = m;
        while (end < pattern.size() && pattern[end]) ++end;
        painter.drawRect(QRectF(rect.left() + m * unit, rect.top(), (end - m) * unit, rect.height()));
        m = end;
    }
    painter.restore();
    return true;
}

QImage renderCode39(const QString& text, int moduleWidth, int height) {
    const QList<bool> pattern = code39Modules(text);
    if (pattern.isEmpty() || moduleWidth < 1 || height < 1) return {};
    // A quiet zone of 10 modules each side: at moduleWidth 2 and 100 modules, the image is 200 + 2
    // × 20 = 240 pixels wide.
    const int quiet = 10 * moduleWidth;
    QImage image(int(pattern.size()) * moduleWidth + 2 * quiet, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawCode39(painter, QRectF(quiet, 0, double(pattern.size()) * moduleWidth, height), text);
    return image;
}

bool drawBarcode(QPainter& painter, const QRectF& rect, const QString& text, const QString& family, int pointSize) {
    if (barcodeFontInstalled(family)) {
        painter.save();
        // A point size of zero or below falls back to 24.
        QFont font(family.trimmed(), pointSize > 0 ? pointSize : 24);
        painter.setFont(font);
        // The asterisks are Code 39's start and stop characters, which the font draws as bars.
        painter.drawText(rect, Qt::AlignCenter, QLatin1Char('*') + text + QLatin1Char('*'));
        painter.restore();
        return true;
    }
    return drawCode39(painter, rect, text);
}

}  // namespace folium::barcode
