/*
 * Checks and replaces the maintenance code, which is kept as a hash in the folium_info row named
 * by kMaintenanceCodeRow; a missing row falls back to the built-in default hash. A change checks
 * the old code, the length and the repetition, then rewrites the row inside a transaction under a
 * named lock.
 */
#include "common/auth/maintenance_code.h"

#include "common/auth/password_hash.h"
#include "common/db/database.h"
#include "common/db/rows/maintenance_code_row.h"
#include "common/db/guard/named_lock.h"

namespace folium::auth {

bool maintenanceCodeMatches(db::Database& db, const QString& typed) {
    // Returns before any database read, so an empty typed code never matches, whatever is stored.
    if (typed.isEmpty()) return false;
    const QVariant stored = db.scalar(QStringLiteral("select value from folium_info where name=?"),
                                      {QString::fromLatin1(db::kMaintenanceCodeRow)});
    const QString hash = stored.isNull() ? QString::fromLatin1(db::kDefaultMaintenanceCodeHash) : stored.toString();
    return verifyPassword(typed, hash);
}

CodeChange changeMaintenanceCode(db::Database& db, const QString& oldCode, const QString& newCode,
                                 const QString& repeated) {
    if (!maintenanceCodeMatches(db, oldCode)) return CodeChange::WrongOldCode;
    if (newCode.size() < kMinimumMaintenanceCodeLength) return CodeChange::TooShort;
    if (newCode != repeated) return CodeChange::NotRepeated;
    const QString name = QString::fromLatin1(db::kMaintenanceCodeRow);
    const QString hash = hashPassword(newCode);
    // The new hash is made before the transaction opens, which keeps the slow hashing outside the
    // locked span.
    db::Transaction tx(db);
    // Checked again under the code's lock: a code another workstation stored since
    // the check above is not replaced by one who typed the code before it.
    db::lockNamed(db, name);
    if (!maintenanceCodeMatches(db, oldCode)) return CodeChange::WrongOldCode;
    // Deleting and then inserting, rather than updating, also writes the row for a database that
    // never had it.
    db.execute(QStringLiteral("delete from folium_info where name=?"), {name});
    db.execute(QStringLiteral("insert into folium_info (name, value) values (?, ?)"), {name, hash});
    tx.commit();
    return CodeChange::Changed;
}

}  // namespace folium::auth
