#pragma once
// The title list of the desk's book searches (图书检索及处理 and the reservation
// book picker): the titles a search found, read a page at a time (paged_rows.h)
// and shown in the title grid, which reads each cell from the list as it is
// drawn (rows_grid.h). A new search replaces the list on screen at once, however
// long the last one was; the last list is freed off the window's thread.
//
// A search that finds nothing leaves the last list that found titles on screen
// (and the rest of it still comes in), while the title set is the new, empty one:
// clicking an old row then selects nothing. A search that fails, or a list on
// screen whose later pages cannot be read, leaves no list: the grid is emptied and
// marked as not read (common/widgets/list_reading.h) and the title set is empty.
//
//   circ::TitleList titles(db, grid, this);
//   titles.start(search);              // DbError as the database throws it
//   if (titles.rows().rowCount() == 0) …  // nothing found: the grid shows the last list
//   connect(&titles, &circ::TitleList::counted, …);   // the count of the list on screen

#include "common/db/search/key_order_search.h"
#include "common/db/result_table.h"

#include <QObject>

namespace folium::db {
class Database;
class PagedRows;
}

namespace folium::ui {
class RowsGrid;
}

namespace folium::circ {

class TitleList : public QObject {
    Q_OBJECT
public:
    TitleList(db::Database& db, ui::RowsGrid* grid, QObject* parent = nullptr);

    // Runs the search: the first page at once, the rest behind it. When it finds
    // titles the grid shows them from row 1; when it fails no list is shown, the
    // grid is marked as not read, and the error goes on to the caller.
    void start(const db::KeyOrderSearch& search);
    // The title set: the rows of the last search (empty after a failure).
    const db::ResultTable& rows() const;
    // The number of titles of the list on screen; -1 until it is known or with none shown.
    int count() const;

signals:
    void counted(int total);  // the list on screen was counted
    void failed(const QString& message);  // the rest of the list could not be read: none is shown

private:
    db::PagedRows* list(db::PagedRows* other) const;
    // No list on screen nor in the title set; the grid marked as not read.
    void dropLists();

    ui::RowsGrid* m_grid;
    db::PagedRows* m_lists[2];
    db::PagedRows* m_current;           // the title set
    db::PagedRows* m_shown = nullptr;   // the list the grid reads
};

}  // namespace folium::circ
