#pragma once
// Layout: a report and its rows turned into pages of placed items, without
// painting anything (tests read the pages as they are).
//
//   LaidOutReport pages = layOut(report);      // throws ReportError (report.h)
//   pages.pages[0].items                        // in drawing order
//   pages.pages[0].texts(QStringLiteral("Text1"))   // the texts a control printed on the page
//
// Paging: the report header opens page 1, the page header opens every page and
// the page footer closes every page at the foot of its printable height; a
// detail band is printed once per row and goes to a new page when it would run
// into the page footer; the report footer follows the last row, on a new page
// when it does not fit. Label codes "%p" and "%P" become the page number and
// the number of pages once all pages are known. Places are twips from the
// paper's top left corner.

#include "common/report/page_setup.h"
#include "common/report/report.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace folium::report {

enum class ItemKind { Text, Line, Barcode, Picture };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    ControlKind source = ControlKind::Label;
    SectionKind section = SectionKind::Detail;
    QString control;        // the control's name
    QRect rect;             // a line runs from rect.topLeft() by (width, height)
    QString text;           // texts and barcodes
    QByteArray picture;     // a picture's file bytes
    Font font;
    Alignment alignment = Alignment::Left;
};

struct Page {
    QList<PageItem> items;
    // The texts the control (by name, regardless of case) printed on this page, top to bottom.
    QStringList texts(const QString& control) const;
    QList<PageItem> itemsOf(SectionKind section) const;
};

struct LaidOutReport {
    PageSetup page;
    QList<Page> pages;
};

LaidOutReport layOut(const Report& report);

}  // namespace folium::report
