/*
 * Converts between the twips the report uses and the points QPageSize works in, at 20 twips to the
 * point.
 */
#include "common/report/page_setup.h"

#include <QMarginsF>

namespace folium::report {

void PageSetup::setMargins(int left, int top, int right, int bottom)
{
    leftMargin = left;
    topMargin = top;
    rightMargin = right;
    bottomMargin = bottom;
}

void PageSetup::setCustomPaper(int widthTwips, int heightTwips)
{
    // ExactMatch keeps the given size instead of snapping to a standard paper; 100 mm is 5670
    // twips, or 283.5 points.
    paper = QPageSize(QSizeF(widthTwips / double(kTwipsPerPoint), heightTwips / double(kTwipsPerPoint)),
                      QPageSize::Point, QString(), QPageSize::ExactMatch);
}

QSize PageSetup::pageSize() const
{
    const QSizeF points = paper.size(QPageSize::Point);
    const QSize portrait(int(std::lround(points.width() * kTwipsPerPoint)),
                         int(std::lround(points.height() * kTwipsPerPoint)));
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

QPageLayout PageSetup::pageLayout() const
{
    // Margins are zero because layout already adds them to every item's position.
    QPageLayout layout(paper, orientation, QMarginsF(), QPageLayout::Point);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

}  // namespace folium::report
