#include "common/db/setup/upgrade/upgrade.h"

#include "common/db/setup/setup.h"
#include "common/db/logins/staff_login.h"
#include "common/db/setup/upgrade/upgrade_references.h"
#include "common/db/terminal/search_role.h"

namespace folium::db {

namespace {

// A step may run for minutes on a big catalogue; a second program starting
// meanwhile waits for it rather than giving up after the usual lock wait.
constexpr int kUpgradeLockWaitMs = 15 * 60 * 1000;

class LongerLockWait {
public:
    explicit LongerLockWait(Database& db) : m_db(db), m_saved(db.lockWait()) {
        if (m_saved < kUpgradeLockWaitMs) m_db.setLockWait(kUpgradeLockWaitMs);
    }
    ~LongerLockWait() {
        try {
            if (m_db.lockWait() != m_saved) m_db.setLockWait(m_saved);
        } catch (const DbError&) {
        }
    }
    LongerLockWait(const LongerLockWait&) = delete;
    LongerLockWait& operator=(const LongerLockWait&) = delete;

private:
    Database& m_db;
    int m_saved;
};

// One upgrade at a time: on PostgreSQL the table every version has, locked for the
// transaction (plain reads of it go on; the terminals' login cannot take the lock).
// SQLite's transaction holds the write lock already.
void lockSchemaUpgrade(Database& db) {
    if (db.kind() == Kind::PostgreSQL) db.execute(QStringLiteral("lock table folium_info in exclusive mode"));
}

// SQLite: the connection's references off for one step, on again afterwards.
class ReferencesOff {
public:
    ReferencesOff(Database& db, bool wanted) : m_db(db), m_on(wanted && db.kind() == Kind::SQLite) {
        if (!m_on) return;
        m_db.execute(QStringLiteral("pragma foreign_keys=off"));
        // Inside a transaction SQLite leaves the setting as it is.
        if (m_db.scalar(QStringLiteral("pragma foreign_keys")).toInt() != 0)
            throw DbError(QStringLiteral("the references cannot be turned off inside a transaction"));
    }
    ~ReferencesOff() {
        if (!m_on) return;
        try {
            m_db.execute(QStringLiteral("pragma foreign_keys=on"));
        } catch (const DbError&) {
        }
    }
    ReferencesOff(const ReferencesOff&) = delete;
    ReferencesOff& operator=(const ReferencesOff&) = delete;

private:
    Database& m_db;
    bool m_on;
};

// The numbered steps after the stored version, each in its transaction.
void runSteps(Database& db, const QList<UpgradeStep>& steps) {
    LongerLockWait wait(db);
    for (const UpgradeStep& step : steps) {
        if (storedSchemaVersion(db) >= step.version) continue;
        try {
            ReferencesOff off(db, step.referencesOff);  // ends after the transaction
            Transaction tx(db);
            lockSchemaUpgrade(db);
            // Another program may have done it while this one waited for the lock.
            if (storedSchemaVersion(db) >= step.version) continue;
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

}  // namespace

void upgradeSchema(Database& db, const QList<UpgradeStep>& steps) {
    int stored = storedSchemaVersion(db);
    if (!steps.isEmpty() && stored < steps.last().version) {
        runSteps(db, steps);
        stored = storedSchemaVersion(db);
        // What the terminals read through is the programs' own, whatever an older
        // library held under its names.
        if (db.kind() == Kind::PostgreSQL && stored == kSchemaVersion) {
            LongerLockWait wait(db);
            Transaction tx(db);
            lockSchemaUpgrade(db);
            remakeTerminalsObjects(db);
            grantSearchRole(db);
            tx.commit();
        }
    }
    if (stored != kSchemaVersion) return;
    // The catalogue is read only when the library was last checked against other
    // declarations (or never): its mark is one row read, the catalogue's reading
    // costs a new session some ten milliseconds at every start.
    const QString declared = declaredReferencesMark(allTables());
    if (infoValue(db, QString::fromLatin1(kReferencesMark)).toString() == declared) return;
    addDeclaredReferences(db);
    try {
        setInfoValue(db, QString::fromLatin1(kReferencesMark), declared);
    } catch (const DbError&) {
        // A login that may not write the library's own rows checks again next time.
    }
}

void addDeclaredReferences(Database& db, const QList<TableDef>& tables) {
    try {
        if (!lacksReferences(db, tables)) return;
        LongerLockWait wait(db);
        ReferencesOff off(db, true);  // ends after the transaction
        Transaction tx(db);
        lockSchemaUpgrade(db);
        addLackingReferences(db, tables);  // none where another program added them meanwhile
        tx.commit();
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("数据库升级失败（数据表之间的引用）：") + e.message(), e.statement());
    }
}

SchemaState checkAndUpgradeSchema(Database& db) {
    // The programs work in a library a login of no more rights than a staff login
    // owns (an older version, or a hand, may have left it a login that may do more,
    // which the server utility's 配置数据库 hands to the staff login), and as such a
    // login, never as one that may do more (database.h, catalogueOnly).
    if (db.kind() == Kind::PostgreSQL) {
        const QString library = db.connectionString().database, staff = staffLoginName(library);
        // The session's opening asked whether the owner may do more; only a
        // refusal asks what it may do.
        if (db.libraryOwnerMayDoMore())
            if (const QString refusal = libraryOwnerRefusal(db, library); !refusal.isEmpty()) throw DbError(refusal);
        if (db.catalogueOnly()) {
            const QString login = db.scalar(QStringLiteral("select cast(session_user as pg_catalog.text)")).toString();
            const QList<HeldRight> rights = rightsBeyondStaff(db, login, library);
            throw DbError(loginRightsFact(login, rights) +
                          QStringLiteral("，也不是图书馆数据库[%1]的所有者：程序不用这样的账号打开图书馆。"
                                         "请在系统配置工具中填写这个图书馆的馆员账号[%2]和它的密码。")
                              .arg(library, staff) +
                          (login == staff ? takeBackAdvice(rights) : QString()));
        }
    }
    SchemaState state = checkSchema(db);
    // A library at this version is only checked for its references (its version
    // stays); an older one is looked at again after its steps.
    if (state == SchemaState::Ok) upgradeSchema(db);
    if (state == SchemaState::Older) {
        upgradeSchema(db);
        state = checkSchema(db);
    }
    // A library that shares its terminals' role with another database is given its
    // own by its owner (the tables' login); another login's start changes nothing.
    if (state == SchemaState::Ok) takeOwnTerminalsRole(db);
    return state;
}

}  // namespace folium::db
