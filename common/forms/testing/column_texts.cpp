/*
 * Collects the text a widget would paint by rendering it onto a device whose engine keeps only
 * text items, each with its baseline start in the rendered widget's coordinates and its width.
 * paintedTexts drives that render. joined groups the kept pieces by the cell or header section
 * they start in, left to right. cutTexts compares each shown non-blank cell and header section
 * with what was painted there, ignoring whitespace, and lists the mismatches. drawnTexts orders
 * every piece into lines, and drawnText looks up one cell. Each call renders afresh, so results
 * follow the widget's current scroll position, sizes and data.
 */
#include "common/forms/testing/column_texts.h"

#include <QHeaderView>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QTableView>

#include <algorithm>
#include <map>
#include <memory>

namespace folium::ui::testing {

namespace {

struct PaintedText {
    QPointF at;  // the baseline's start, in the painted widget's coordinates
    QString text;
    // The item's laid-out advance; drawnTexts uses it to tell whether the next piece on the
    // baseline continues this one.
    qreal width;
};

// Keeps the texts painted on it and draws nothing else.
class TextEngine final : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating any of them, so text reaches
    // drawTextItem as text items.
    TextEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Points given to drawTextItem are in the painter's current coordinates; keeping the last
    // transform lets them be mapped back to the device, including the offsets QWidget::render
    // applies for each child.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyTransform) m_transform = state.transform();
    }
    // Appended in paint order; joined and drawnTexts sort them afterwards.
    void drawTextItem(const QPointF& p, const QTextItem& item) override { texts.append({m_transform.map(p), item.text(), item.width()}); }
    // Every other kind of drawing is dropped, so images, frames and lines leave no trace.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    Type type() const override { return User; }

    QList<PaintedText> texts;

private:
    // Identity until the painter first reports a transform.
    QTransform m_transform;
};

// A device of the painted widget's size and resolution, so that its fonts are
// laid out as on its screen.
class TextDevice final : public QPaintDevice {
public:
    explicit TextDevice(const QWidget& widget) : m_widget(widget) {}
    // QPaintDevice declares this const, hence the mutable engine below.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<PaintedText>& texts() const { return m_engine.texts; }

protected:
    // Mirrors the widget's size, millimetres and DPI so fonts lay out and elide as on screen; the
    // pixel ratio is fixed at 1, so positions are in logical pixels.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return m_widget.width();
        case PdmHeight: return m_widget.height();
        case PdmWidthMM: return m_widget.widthMM();
        case PdmHeightMM: return m_widget.heightMM();
        case PdmNumColors: return m_widget.colorCount();
        case PdmDepth: return m_widget.depth();
        case PdmDpiX: return m_widget.logicalDpiX();
        case PdmDpiY: return m_widget.logicalDpiY();
        case PdmPhysicalDpiX: return m_widget.physicalDpiX();
        case PdmPhysicalDpiY: return m_widget.physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        // Any metric not listed above is reported as 0.
        return 0;
    }

private:
    // Held by reference; each device lives only inside paintedTexts, while its widget is alive.
    const QWidget& m_widget;
    mutable TextEngine m_engine;
};

// Renders the whole widget with its children but without its window background, then copies the
// texts out before the device goes away.
QList<PaintedText> paintedTexts(QWidget& widget) {
    TextDevice device(widget);
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return device.texts();
}

// Removes every whitespace character, so "a b\n c" and "abc" compare equal and a wrapped or
// space-trimmed text does not count as cut.
QString withoutSpaces(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The texts painted in each part (a cell, a header section), joined left to right.
std::map<std::pair<int, int>, QString> joined(QList<PaintedText> texts, const auto& partAt) {
    // Orders pieces by x only; pieces with equal x have no defined order.
    std::sort(texts.begin(), texts.end(), [](const PaintedText& a, const PaintedText& b) { return a.at.x() < b.at.x(); });
    std::map<std::pair<int, int>, QString> parts;
    // Pieces mapped to the same key are concatenated in x order; the key comes from partAt, with
    // row -1 for header sections.
    for (const PaintedText& t : texts) parts[partAt(t.at)] += t.text;
    return parts;
}

// For example, fault(3, 2, "Long name", "Long…") gives "3,2 「Long name」 drawn 「Long…」".
QString fault(int row, int column, const QString& whole, const QString& drawn) {
    return QStringLiteral("%1,%2 「%3」 drawn 「%4」").arg(row).arg(column).arg(whole, drawn);
}

// Each shown cell's index and the texts painted in it.
std::map<std::pair<int, int>, QString> paintedCells(QTableView& grid) {
    // A point just inside the text's start: the baseline lies within its cell.
    return joined(paintedTexts(*grid.viewport()), [&grid](const QPointF& at) {
        // A baseline start at (4.2, 17.0) is probed at (4.7, 16.0), which rounds to (5, 16); a
        // point in no cell gives an invalid index with row and column -1.
        const QModelIndex cell = grid.indexAt((at + QPointF(0.5, -1)).toPoint());
        return std::pair{cell.row(), cell.column()};
    });
}

}  // namespace

// Without a model there is nothing to compare, and the list stays empty.
QStringList cutTexts(QTableView& grid) {
    QStringList cut;
    const QAbstractItemModel* model = grid.model();
    if (!model) return cut;
    QHeaderView& header = *grid.horizontalHeader();
    if (!header.isHidden()) {
        const auto sections = joined(paintedTexts(*header.viewport()), [&header](const QPointF& at) {
            // Adding 0.5 before truncating rounds a non-negative x to the nearest pixel.
            return std::pair{-1, header.logicalIndexAt(int(at.x() + 0.5))};
        });
        for (int c = 0; c < model->columnCount(); ++c) {
            if (header.isSectionHidden(c)) continue;
            const int x = header.sectionViewportPosition(c);
            // Skips sections wholly out of the viewport: one at x = -80 with size 80 ends at 0 and
            // is skipped, as is one starting at the viewport's width.
            if (x + header.sectionSize(c) <= 0 || x >= header.viewport()->width()) continue;
            const QString whole = model->headerData(c, Qt::Horizontal).toString();
            // A blank or whitespace-only text has nothing visible to compare.
            if (withoutSpaces(whole).isEmpty()) continue;
            const auto drawn = sections.find({-1, c});
            // A section that painted nothing counts as drawn empty, so a visible non-blank header
            // that drew no text is named.
            const QString text = drawn == sections.end() ? QString() : drawn->second;
            if (withoutSpaces(text) != withoutSpaces(whole)) cut << fault(-1, c, whole, text);
        }
    }
    const auto cells = paintedCells(grid);
    const QRect shown = grid.viewport()->rect();
    // rowAt gives -1 when no row lies at the top edge, as with an empty model; the clamp starts at
    // row 0.
    const int first = std::max(0, grid.rowAt(0));
    // When the viewport's bottom pixel is below the last row, rowAt gives -1 and every row to the
    // model's end is taken; with no rows, last is -1 and the loop is skipped.
    const int last = grid.rowAt(shown.height() - 1) < 0 ? model->rowCount() - 1 : grid.rowAt(shown.height() - 1);
    for (int r = first; r <= last; ++r) {
        if (grid.isRowHidden(r)) continue;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (grid.isColumnHidden(c)) continue;
            const QModelIndex index = model->index(r, c);
            // Drops columns scrolled out sideways, whose cells were not painted.
            if (!grid.visualRect(index).intersects(shown)) continue;
            const QString whole = index.data().toString();
            if (withoutSpaces(whole).isEmpty()) continue;
            const auto drawn = cells.find({r, c});
            const QString text = drawn == cells.end() ? QString() : drawn->second;
            // Same test as for the header: whitespace is ignored, and a missing cell compares as
            // empty.
            if (withoutSpaces(text) != withoutSpaces(whole)) cut << fault(r, c, whole, text);
        }
    }
    return cut;
}

QStringList drawnTexts(QWidget& widget) {
    QList<PaintedText> texts = paintedTexts(widget);
    // Rounding y puts pieces whose baselines differ only by a fraction of a pixel on one line
    // before x decides.
    std::sort(texts.begin(), texts.end(), [](const PaintedText& a, const PaintedText& b) {
        return std::pair{qRound(a.at.y()), a.at.x()} < std::pair{qRound(b.at.y()), b.at.x()};
    });
    // Pieces of one text (a font for each script) follow one another on one baseline.
    QStringList joinedTexts;
    for (int i = 0; i < texts.size(); ++i) {
        // A piece continues the last entry only on the same rounded baseline and starting at most
        // half a pixel past its end: a piece at x 10 of width 30 ends at 40, so one at 40.3 joins
        // it and one at 48 starts a new entry.
        const bool follows = i > 0 && qRound(texts[i].at.y()) == qRound(texts[i - 1].at.y()) &&
                             texts[i].at.x() <= texts[i - 1].at.x() + texts[i - 1].width + 0.5;
        if (follows) joinedTexts.last() += texts[i].text;
        else joinedTexts << texts[i].text;
    }
    return joinedTexts;
}

// Renders the whole viewport for this one cell; a cell not shown gives an empty string.
QString drawnText(QTableView& grid, int row, int column) {
    const auto cells = paintedCells(grid);
    const auto drawn = cells.find({row, column});
    return drawn == cells.end() ? QString() : drawn->second;
}

}  // namespace folium::ui::testing
