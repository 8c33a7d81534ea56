/*
 * Inserts the parent rows that fixture rows name. Each insert is guarded by a count query, so a
 * repeated call with the same key writes nothing. ensureCopy makes its title before the copy;
 * ensureLoanParents makes a copy of no title and a reader.
 */
#include "common/db/testing/parent_rows.h"

namespace folium::db::testing {

void ensureRecord(Database& db, const QString& kzh, const QString& title) {
    if (db.scalar(QStringLiteral("select count(*) from sm where kzh=?"), {kzh}).toInt() > 0) return;
    // An empty title stores the control number as the text: ensureRecord(db, "1") writes title
    // "1".
    db.execute(QStringLiteral("insert into sm (kzh, sm) values (?, ?)"), {kzh, title.isEmpty() ? kzh : title});
}

void ensureCopy(Database& db, const QString& tmh, const QString& kzh) {
    // The title comes before the copy that names it. An empty kzh is stored as Null below.
    if (!kzh.isEmpty()) ensureRecord(db, kzh);
    // An existing copy is left as it is, even when its stored kzh differs from the one asked for.
    if (db.scalar(QStringLiteral("select count(*) from scxx where tmh=?"), {tmh}).toInt() > 0) return;
    db.execute(QStringLiteral("insert into scxx (tmh, kzh, zt) values (?, ?, ?)"),
               {tmh, kzh.isEmpty() ? QVariant() : QVariant(kzh), QStringLiteral("馆藏")});
}

void ensureReader(Database& db, const QString& dzzh) {
    if (db.scalar(QStringLiteral("select count(*) from reader where dzzh=?"), {dzzh}).toInt() > 0) return;
    db.execute(QStringLiteral("insert into reader (dzzh, zt) values (?, ?)"), {dzzh, QStringLiteral("有效")});
}

void ensureLoanParents(Database& db, const QString& tmh, const QString& dzzh) {
    ensureCopy(db, tmh);
    ensureReader(db, dzzh);
}

}  // namespace folium::db::testing
