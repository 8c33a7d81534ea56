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
    if (db.kind() == Kind::PostgreSQL) {
        m_tx.emplace(db);
        for (const auto& [name, value] : largeReadSettings()) {
            m_before << qMakePair(name, db.scalar(QStringLiteral("select current_setting(?)"), {name}).toString());
            db.scalar(QStringLiteral("select set_config(?, ?, true)"), {name, value});
        }
    } else {
        const qint64 before = db.scalar(QStringLiteral("pragma mmap_size")).toLongLong();
        if (before < kMmapBytes) {
            db.exec(QStringLiteral("pragma mmap_size=%1").arg(kMmapBytes));  // a number of ours
            m_mmapBefore = before;
        }
    }
}

LargeRead::~LargeRead() {
    try {
        if (m_tx) {
            // Within the caller's transaction a setting made under a savepoint would
            // outlive it: set each back first. After a failure the rollback does it.
            if (!m_db.transactionSpoiled())
                for (const auto& [name, value] : m_before)
                    m_db.scalar(QStringLiteral("select set_config(?, ?, true)"), {name, value});
            if (m_db.transactionSpoiled()) m_tx->rollback();
            else m_tx->commit();
        } else if (m_mmapBefore >= 0) {
            m_db.exec(QStringLiteral("pragma mmap_size=%1").arg(m_mmapBefore));
        }
    } catch (const DbError&) {
        // The connection is gone or the transaction failed: the Transaction's own
        // guard rolls back, and a closed connection keeps no settings.
    }
}

}  // namespace folium::db
