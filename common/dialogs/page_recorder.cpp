/*
 * Records what is printed. RecordingPrinter hands each QPainter opened on it to one
 * RecordingEngine, which replays every drawing call onto a white RGB32 image per page and notes
 * each text with its page position and font. The engine draws with its own QPainter on the current
 * page's image, keeping a copy of the source painter's state that it puts back whenever the state
 * changes, a painter begins or newPage() starts a fresh image. pages() copies the pages out of the
 * engine.
 */
#include "common/dialogs/page_recorder.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <deque>

namespace folium::ui {

// The page's texts in the order they were drawn, one per line; a page without text gives an empty
// string.
QString RecordedPage::plainText() const
{
    QStringList lines;
    for (const RecordedText& t : texts)
        lines << t.text;
    return lines.join(QLatin1Char('\n'));
}

// Replays every drawing call on a picture of the current page and notes the
// texts. The painter's state (pen, brush, font, transform, clip …) is copied
// to the picture's painter as it changes, and again on each new page.
class RecordingEngine final : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating any of them, so each call comes here as
    // it was made.
    explicit RecordingEngine(RecordingPrinter& printer) : QPaintEngine(AllFeatures), printer_(printer) {}

    // The first begin makes page one. A later begin, from another painter or after newPage, draws
    // on the last page. Either way the stored state is then put back.
    bool begin(QPaintDevice*) override
    {
        if (pages_.empty())
            addPage();
        else
            painter_.begin(&pages_.back().image);
        applyAll();
        return true;
    }

    bool end() override
    {
        if (painter_.isActive())
            painter_.end();
        return true;
    }

    // Closes the current image and opens a fresh one. If no painter was active, the painter that
    // addPage began is ended again, and the next begin() draws on the new page.
    void newPage()
    {
        const bool painting = painter_.isActive();
        if (painting)
            painter_.end();
        addPage();
        if (!painting)
            painter_.end();
        else
            applyAll();
    }

    // Every changed part is stored before it is applied, so it outlives a page change or a new
    // begin. Clipping is only applied to an active painter, never stored, so a new page starts
    // unclipped.
    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen) pen_ = state.pen();
        if (dirty & DirtyBrush) brush_ = state.brush();
        if (dirty & DirtyBrushOrigin) brushOrigin_ = state.brushOrigin();
        if (dirty & DirtyFont) font_ = state.font();
        if (dirty & DirtyBackground) background_ = state.backgroundBrush();
        if (dirty & DirtyBackgroundMode) backgroundMode_ = state.backgroundMode();
        if (dirty & DirtyTransform) transform_ = state.transform();
        if (dirty & DirtyHints) hints_ = state.renderHints();
        if (dirty & DirtyCompositionMode) composition_ = state.compositionMode();
        if (dirty & DirtyOpacity) opacity_ = state.opacity();
        applyAll();
        if (!painter_.isActive())
            return;
        if (dirty & DirtyClipPath)
            painter_.setClipPath(state.clipPath(), state.clipOperation());
        if (dirty & DirtyClipRegion)
            painter_.setClipRegion(state.clipRegion(), state.clipOperation());
        if (dirty & DirtyClipEnabled)
            painter_.setClipping(state.isClipEnabled());
    }

    void drawPath(const QPainterPath& path) override { painter_.drawPath(path); }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (mode == PolylineMode)
            painter_.drawPolyline(points, count);
        else
            painter_.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        painter_.drawPixmap(r, pm, sr);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags) override
    {
        painter_.drawImage(r, image, sr, flags);
    }

    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& p) override
    {
        painter_.drawTiledPixmap(r, pm, p);
    }

    // Draws with the item's own font, then restores the stored one. The position is noted through
    // the current transform: (10,20) under a translation by (50,0) is recorded at (60,20).
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        if (pages_.empty())
            return;
        painter_.setFont(item.font());
        painter_.drawText(p, item.text());
        painter_.setFont(font_);
        pages_.back().texts.append({transform_.map(p), item.text(), item.font()});
    }

    Type type() const override { return User; }

    QList<RecordedPage> pages() const { return QList<RecordedPage>(pages_.begin(), pages_.end()); }

private:
    void addPage()
    {
        RecordedPage page;
        // At 96 dpi: 96 / 0.0254 ≈ 3779.5, which rounds to 3780 dots per metre, so the image
        // reports the printer's resolution.
        const int dpm = qRound(printer_.resolution() / 0.0254);
        page.image = QImage(printer_.width(), printer_.height(), QImage::Format_RGB32);
        page.image.setDotsPerMeterX(dpm);
        page.image.setDotsPerMeterY(dpm);
        page.image.fill(Qt::white);
        pages_.push_back(std::move(page));
        painter_.begin(&pages_.back().image);
    }

    // Needed after every begin, because QPainter::begin resets the painter's state.
    void applyAll()
    {
        if (!painter_.isActive())
            return;
        painter_.setPen(pen_);
        painter_.setBrush(brush_);
        painter_.setBrushOrigin(brushOrigin_);
        painter_.setFont(font_);
        painter_.setBackground(background_);
        painter_.setBackgroundMode(backgroundMode_);
        painter_.setTransform(transform_);
        painter_.setRenderHints(hints_, true);
        painter_.setCompositionMode(composition_);
        painter_.setOpacity(opacity_);
    }

    RecordingPrinter& printer_;
    // A deque keeps each page's image in place while the painter works on it.
    std::deque<RecordedPage> pages_;
    QPainter painter_;
    QPen pen_;
    QBrush brush_;
    QPointF brushOrigin_;
    QFont font_;
    QBrush background_ = Qt::white;
    Qt::BGMode backgroundMode_ = Qt::TransparentMode;
    QTransform transform_;
    QPainter::RenderHints hints_;
    QPainter::CompositionMode composition_ = QPainter::CompositionMode_SourceOver;
    qreal opacity_ = 1.0;
};

RecordingPrinter::RecordingPrinter(int dotsPerInch) : QPrinter(QPrinter::ScreenResolution)
{
    setOutputFormat(QPrinter::PdfFormat);
    setResolution(dotsPerInch);
    engine_ = std::make_unique<RecordingEngine>(*this);
}

RecordingPrinter::~RecordingPrinter() = default;

// A new page only means a new image, so this never fails.
bool RecordingPrinter::newPage()
{
    engine_->newPage();
    return true;
}

QPaintEngine* RecordingPrinter::paintEngine() const { return engine_.get(); }

QList<RecordedPage> RecordingPrinter::pages() const { return engine_->pages(); }

}  // namespace folium::ui
