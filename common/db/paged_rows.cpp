/*
 * Reads a key-order search page by page. start fetches kFirstPage rows at once, and every full
 * page schedules the next through a zero-delay timer until a short page completes the list.
 * m_generation ties a scheduled read to the list it was made for, so clear, start and fetchAll
 * void reads still queued.
 */
#include "common/db/paged_rows.h"

#include "common/db/database.h"

#include <QTimer>

namespace folium::db {

PagedRows::PagedRows(Database& db, QObject* parent) : QObject(parent), m_db(db) {}

void PagedRows::clear() {
    ++m_generation;
    m_rows = {};
    m_complete = true;
}

void PagedRows::start(const KeyOrderSearch& search) {
    clear();
    m_search = search;
    m_complete = false;
    try {
        fetchPage(kFirstPage);
    } catch (...) {
        m_complete = true;
        throw;
    }
}

void PagedRows::fetchPage(int limit) {
    // Each page resumes after the key of the last row held; the first page asks with a null key.
    const QVariant after = m_rows.rowCount() > 0 ? m_rows.rows.last().value(m_keyColumn) : QVariant();
    ResultTable page = keyOrderPage(m_db, m_search, after, limit);
    const int first = m_rows.rowCount();
    if (first == 0) {
        m_rows.columns = page.columns;
        m_keyColumn = page.columnIndex(m_search.key);
        if (m_keyColumn < 0) throw DbError(QStringLiteral("paged rows: the columns hold no %1").arg(m_search.key));
    }
    m_rows.rows << page.rows;
    // A page shorter than asked is the last: 50 rows asked and 12 returned completes the list.
    m_complete = page.rowCount() < limit;
    if (page.rowCount() > 0) emit rowsAdded(first, page.rowCount());
    if (m_complete)
        emit completed(m_rows.rowCount());
    else
        scheduleNext();
}

void PagedRows::scheduleNext() {
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != m_generation || m_complete) return;
        try {
            fetchPage(kLaterPage);
        } catch (const std::exception& e) {
            m_complete = true;
            emit failed(QString::fromUtf8(e.what()));
        }
    });
}

void PagedRows::fetchAll() {
    while (!m_complete) {
        ++m_generation;  // the page still scheduled is read here instead
        fetchPage(kLaterPage);
    }
    ++m_generation;
}

}  // namespace folium::db
