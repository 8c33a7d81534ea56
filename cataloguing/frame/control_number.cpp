#include "frame/control_number.h"

#include "db/database.h"

namespace folium::cat {

namespace {

// Inside a transaction: take the catalogue's write lock before reading the
// largest number, so a second saver waits until this one has committed.
// (SQLite's transactions begin immediate: they hold the write lock already.)
void lockCatalogue(db::Database& db) {
    if (db.transactionDepth() > 0 && db.kind() == db::Kind::PostgreSQL)
        db.execute(QStringLiteral("lock table sm in share row exclusive mode"));
}

}  // namespace

Outcome<QString> GetControlNo(db::Database& db, CatalogueSession& s) {
    try {
        lockCatalogue(db);
        const db::ResultTable t = db.select(QStringLiteral("select max(cast(kzh as int )) from sm"));
        if (t.rowCount() == 0)
            return {QStringLiteral("0"), warning(QStringLiteral("取书目控制号失败[5]：系统参数表设置错误！"))};
        const db::Row max = t.row(0);
        s.curKzh = max.isNull(0) ? 1 : max.int32(0) + 1;
        return {QString::number(s.curKzh), std::nullopt};
    } catch (const db::DbError& e) {
        return {QStringLiteral("0"), warning(QStringLiteral("取书目控制号错误：") + e.message())};
    }
}

}  // namespace folium::cat
