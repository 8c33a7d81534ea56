#include "large_read.h"

namespace folium::db {
namespace {

// PostgreSQL settings of a large read. work_mem is per sort or hash table and
// per worker: 64 MB holds a year's two million reader-days in a few tables.
const QList<QPair<QString, QString>>& largeReadSettings() {
    static const QList<QPair<QString, QString>> settings = {
        {QStringLiteral("work_mem"), QStringLiteral("64MB")},
        {QStringLiteral("max_parallel_workers_per_gather"), QStringLiteral("4")},
        {QStringLiteral("plan_cache_mode"), QStringLiteral("force_custom_plan")},
    };
    return settings;
}

// SQLite: the most of the file mapped; the library caps it at its own limit.
constexpr qint64 kMmapBytes = qint64(1) << 36;

}  // namespace

LargeRead::LargeRead(Database& db) : m_db(db) {
    if (db.kind() == Kind::SQLite && db.transactionDepth() == 0) {
        // Changed only between transactions: no page of the file is in use then.
        const qint64 before = db.scalar(QStringLiteral("pragma mmap_size")).toLongLong();
        if (before < kMmapBytes) {
            db.exec(QStringLiteral("pragma mmap_size=%1").arg(kMmapBytes));  // a number of ours
            m_mmapBefore = before;
        }
    }
    m_tx.emplace(db);
    if (db.kind() == Kind::PostgreSQL) {
        for (const auto& [name, value] : largeReadSettings()) {
            m_before << qMakePair(name, db.scalar(QStringLiteral("select pg_catalog.current_setting(?)"), {name}).toString());
            db.scalar(QStringLiteral("select pg_catalog.set_config(?, ?, true)"), {name, value});
        }
    }
}

LargeRead::~LargeRead() {
    try {
        // Within the caller's transaction a setting made under a savepoint would
        // outlive it: set each back first. After a failure the rollback does it.
        if (!m_db.transactionSpoiled())
            for (const auto& [name, value] : m_before)
                m_db.scalar(QStringLiteral("select pg_catalog.set_config(?, ?, true)"), {name, value});
        if (m_db.transactionSpoiled()) m_tx->rollback();
        else m_tx->commit();
    } catch (const DbError&) {
        // The transaction failed or the connection is gone: the Transaction's own
        // guard rolls back, and a closed connection keeps no settings.
    }
    try {
        if (m_mmapBefore >= 0 && m_db.transactionDepth() == 0)
            m_db.exec(QStringLiteral("pragma mmap_size=%1").arg(m_mmapBefore));
    } catch (const DbError&) {
    }
}

}  // namespace folium::db
