#pragma once
// The search window's title list drawn as it was before the grid that reads the
// list's rows: one table item per cell (tiqo::SearchGrid), the old list's items
// deleted on the window's thread before the new first page shows, each page the
// list adds written into items. Put in the window's place of its title grid, fed
// by the window's own list, so that a benchmark times both grids in one run.

#include <QObject>

namespace folium::tiqo {
class frm_yjts;
class SearchGrid;
}  // namespace folium::tiqo

namespace folium::bigdb {

class ItemGridTitles : public QObject {
public:
    explicit ItemGridTitles(tiqo::frm_yjts& window);
    // The grid's rows, the heading row included, as the window's title grid counts them.
    int rowCount() const;

private:
    tiqo::SearchGrid* m_grid;
};

}  // namespace folium::bigdb
