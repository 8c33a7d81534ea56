/*
 * Brings a database's stored schema version up step by step, then reports the resulting schema
 * state. Each step runs in its own transaction under the "folium.schema" named lock. The version
 * is read again after locking, so a step another program finished meanwhile is skipped. A failure
 * is rethrown with the step's version and description and the failing statement.
 */
#include "db/upgrade.h"

#include "db/named_lock.h"

namespace folium::db {

void upgradeSchema(Database& db, const QList<UpgradeStep>& steps) {
    for (const UpgradeStep& step : steps) {
        if (storedSchemaVersion(db) >= step.version) continue;
        try {
            Transaction tx(db);
            lockNamed(db, QStringLiteral("folium.schema"));
            // Another program may have done it while this one waited for the lock.
            if (storedSchemaVersion(db) >= step.version) continue;
            // Steps must be consecutive: a database at version 3 given a step for version 5
            // throws, because that step needs 4.
            if (storedSchemaVersion(db) != step.version - 1)
                throw DbError(QStringLiteral("the database is at version %1, the step needs %2")
                                  .arg(storedSchemaVersion(db))
                                  .arg(step.version - 1));
            step.run(db);
            setStoredSchemaVersion(db, step.version);
            tx.commit();
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("数据库升级到第 %1 版失败（%2）：%3")
                              .arg(step.version)
                              .arg(QString::fromUtf8(step.what), e.message()),
                          e.statement());
        }
    }
}

SchemaState checkAndUpgradeSchema(Database& db) {
    const SchemaState state = checkSchema(db);
    // Any state other than Older is returned without upgrading.
    if (state != SchemaState::Older) return state;
    upgradeSchema(db);
    return checkSchema(db);
}

}  // namespace folium::db
