// A printer that records what is printed on it, page by page.
//
//   RecordingPrinter printer;          // A4 portrait at 96 dots per inch unless changed
//   paint(printer);                    // any code that draws on a QPrinter
//   printer.pages()[0].image           // the page as a picture
//   printer.pages()[0].texts           // every text drawn, with its place on the page
//   printer.pages()[0].plainText()     // the texts joined by "\n"
//
// Used by ScriptedDialogs to keep what a print preview or a print would have
// shown, so tests can check pages without a printer or a window.
#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPrinter>
#include <QString>

#include <memory>

namespace folium::ui {

struct RecordedText {
    QPointF position;   // baseline start, in page pixels
    QString text;
    QFont font;
};

struct RecordedPage {
    QImage image;
    QList<RecordedText> texts;
    QString plainText() const;
};

class RecordingEngine;

class RecordingPrinter final : public QPrinter {
public:
    explicit RecordingPrinter(int dotsPerInch = 96);
    ~RecordingPrinter() override;

    bool newPage() override;
    QPaintEngine* paintEngine() const override;

    // The pages drawn so far (a painter that drew nothing leaves no page).
    QList<RecordedPage> pages() const;

private:
    std::unique_ptr<RecordingEngine> engine_;
};

}  // namespace folium::ui
