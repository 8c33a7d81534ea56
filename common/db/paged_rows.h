#pragma once
// The rows of a key-order search (key_order_search.h) read into a list a page at a
// time: the first page at once, the others one after another from the event loop,
// so that a window shows its first screen at once and stays usable while the rest
// comes in.
//
//   db::PagedRows titles(db);
//   connect(&titles, &db::PagedRows::rowsAdded, grid, [&](int first, int count) { ... });
//   connect(&titles, &db::PagedRows::completed, frame, [&](int total) { caption(total); });
//   titles.start(search);          // the first page: DbError as the database throws it
//   titles.fetchAll();             // or the rest now
//
// A page that fails later stops the reading and gives failed(message); the rows
// read so far stay. start() again drops the list and what was still to come.

#include "common/db/key_order_search.h"
#include "common/db/result_table.h"

#include <QObject>

namespace folium::db {

class Database;

class PagedRows : public QObject {
    Q_OBJECT
public:
    explicit PagedRows(Database& db, QObject* parent = nullptr);

    static constexpr int kFirstPage = 50;
    static constexpr int kLaterPage = 1000;

    void start(const KeyOrderSearch& search);
    void fetchAll();
    void clear();  // an empty list, nothing to come

    const ResultTable& rows() const { return m_rows; }
    bool complete() const { return m_complete; }

signals:
    void rowsAdded(int first, int count);
    void completed(int total);
    void failed(const QString& message);

private:
    void fetchPage(int limit);
    void scheduleNext();

    Database& m_db;
    KeyOrderSearch m_search;
    ResultTable m_rows;
    int m_keyColumn = -1;
    bool m_complete = true;
    quint64 m_generation = 0;
};

}  // namespace folium::db
