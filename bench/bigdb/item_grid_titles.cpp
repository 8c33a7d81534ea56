/*
 * Swaps the window's title grid for a SearchGrid placed in the same layout slot and feeds it from
 * the window's PagedRows. A rowsAdded starting at row 0 refills the grid; later ones append their
 * rows.
 */
#include "bench/bigdb/item_grid_titles.h"

#include "common/db/search/paged_rows.h"
#include "common/widgets/rows_grid.h"
#include "search/tiqo/frm_yjts.h"
#include "search/tiqo/search_grid.h"

#include <QGroupBox>
#include <QLayout>

namespace folium::bigdb {

ItemGridTitles::ItemGridTitles(tiqo::frm_yjts& window) : QObject(&window) {
    auto* titles = window.findChild<db::PagedRows*>();
    Q_ASSERT(titles);
    m_grid = new tiqo::SearchGrid(QStringLiteral("mrd_items"), window.titleFrame);
    // replaceWidget hands back the layout item that held mrd; deleting it frees only that item, so
    // mrd stays alive and is hidden instead.
    delete window.titleFrame->layout()->replaceWidget(window.mrd, m_grid);
    window.mrd->hide();
    m_grid->setHeads({QStringLiteral("  "), QStringLiteral("题名"), QStringLiteral("丛书名"), QStringLiteral("责任者"),
                      QStringLiteral("出版时间"), QStringLiteral("分类号"), QString(), QStringLiteral("页码")},
                     {400, 2200, 1200, 800, 800, 800, 0, 550});
    connect(titles, &db::PagedRows::rowsAdded, this, [this, titles](int first, int count) {
        const QSignalBlocker block(m_grid);
        if (first == 0) {
            m_grid->fill(titles->rows());
            // Row 0 is the heading row, so row 1 is the first title.
            m_grid->setCurrentCell(1, 1);
            m_grid->markRow(1);
        } else {
            m_grid->append(titles->rows(), first, count);
        }
    });
}

int ItemGridTitles::rowCount() const { return m_grid->rowCount(); }

}  // namespace folium::bigdb
