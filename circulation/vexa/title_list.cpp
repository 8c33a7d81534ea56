#include "title_list.h"

#include "common/db/search/paged_rows.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/rows_grid.h"

namespace folium::circ {

TitleList::TitleList(db::Database& db, ui::RowsGrid* grid, QObject* parent)
    : QObject(parent), m_grid(grid), m_lists{new db::PagedRows(db, this), new db::PagedRows(db, this)},
      m_current(m_lists[0]) {
    for (db::PagedRows* l : m_lists) {
        // The first page is shown by start(); later pages of the list on screen
        // join the grid as they come in.
        connect(l, &db::PagedRows::rowsAdded, this, [this, l](int first, int count) {
            if (l == m_shown && first > 0) m_grid->append(first, count);
        });
        connect(l, &db::PagedRows::counted, this, [this, l](int total) {
            if (l == m_shown) emit counted(total);
        });
        connect(l, &db::PagedRows::failed, this, [this, l](const QString& message) {
            if (l != m_shown && l != m_current) return;
            if (l == m_shown) dropLists();
            emit failed(message);
        });
    }
}

db::PagedRows* TitleList::list(db::PagedRows* other) const { return other == m_lists[0] ? m_lists[1] : m_lists[0]; }

void TitleList::start(const db::KeyOrderSearch& search) {
    // The list on screen stays until the new one has found titles.
    db::PagedRows* next = list(m_shown);
    m_current = next;
    try {
        next->start(search);
    } catch (...) {
        dropLists();
        throw;
    }
    if (next->rows().rowCount() == 0) return;
    db::PagedRows* last = m_shown;
    m_shown = next;
    m_grid->showRows(next->rows());
    if (last) last->clear();  // what was still to come stops; its rows go on the readers' thread
    if (next->count() >= 0) emit counted(next->count());
}

void TitleList::dropLists() {
    for (db::PagedRows* l : m_lists) l->clear();
    m_shown = nullptr;
    m_grid->clearToTwoRows();
    ui::markNotRead(*m_grid);
}

const db::ResultTable& TitleList::rows() const { return m_current->rows(); }

int TitleList::count() const { return m_shown ? m_shown->count() : -1; }

}  // namespace folium::circ
