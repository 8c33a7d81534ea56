/*
 * Keeps tsxj_chk, a list of reader and barcode pairs whose renewal counter may have lost its loan.
 * Triggers on lt and tsxj fill the list, and the start-up clean-up drains it. Loan-side triggers
 * mark the old pair when a loan leaves it while a counter for it exists. Counter-side triggers
 * mark the new pair when a counter arrives where no loan is. createCounterChecks sets up the table
 * and triggers and seeds the marks; takeCounterChecks drains them and removes repeats.
 */
#include "common/db/rows/renewal_counter_checks.h"

#include <QPair>
#include <QSet>

#include <algorithm>

namespace folium::db {

namespace {

// A counter of the loan row `old` refers to is there; no loan of the counter `new`.
const QString kCounted = QStringLiteral("exists (select 1 from tsxj where tsxj.dzzh = old.dzzh and tsxj.tmh = old.tmh)");
// Equality never matches null, so a counter with a null card or barcode finds no loan and is
// always marked.
const QString kUnlent = QStringLiteral("not exists (select 1 from lt where lt.tmh = new.tmh and lt.dzzh = new.dzzh)");
const QString kMarkOld = QStringLiteral("insert into tsxj_chk (dzzh, tmh) values (old.dzzh, old.tmh);");
const QString kMarkNew = QStringLiteral("insert into tsxj_chk (dzzh, tmh) values (new.dzzh, new.tmh);");

// Both the drop order and the table come from these names: those starting tsxj_chk_lt sit on lt,
// and the rest on tsxj.
const QString kTriggers[] = {QStringLiteral("tsxj_chk_lt_ad"), QStringLiteral("tsxj_chk_lt_au"),
                             QStringLiteral("tsxj_chk_ai"), QStringLiteral("tsxj_chk_au")};

}  // namespace

void createCounterCheckTriggers(Database& db) {
    // A loan row missing its card or barcode cannot match a counter by equality, so its delete or
    // change is not checked.
    const QString loanMoved = QStringLiteral("old.tmh is not null and old.dzzh is not null");
    // create trigger fails when the trigger already exists, which is why createCounterChecks drops
    // the triggers before calling this.
    if (db.kind() == Kind::PostgreSQL) {
        // Each statement of the function reads a fresh snapshot: a counter or loan
        // another desk committed meanwhile is seen.
        db.execute(QStringLiteral("create or replace function tsxj_chk_loan() returns trigger language plpgsql as $$ "
                                  "begin if %1 then %2 end if; return null; end $$")
                       .arg(kCounted, kMarkOld));
        // The insert trigger has no when clause, so this if alone decides whether a new counter is
        // marked.
        db.execute(QStringLiteral("create or replace function tsxj_chk_counter() returns trigger language plpgsql as $$ "
                                  "begin if %1 then %2 end if; return null; end $$")
                       .arg(kUnlent, kMarkNew));
        db.execute(QStringLiteral("create trigger tsxj_chk_lt_ad after delete on lt for each row when (%1) "
                                  "execute procedure tsxj_chk_loan()")
                       .arg(loanMoved));
        // is distinct from treats a change to or from null as a change, which <> would not.
        db.execute(QStringLiteral("create trigger tsxj_chk_lt_au after update of tmh, dzzh on lt for each row "
                                  "when (%1 and (new.tmh is distinct from old.tmh or new.dzzh is distinct from old.dzzh)) "
                                  "execute procedure tsxj_chk_loan()")
                       .arg(loanMoved));
        db.execute(QStringLiteral("create trigger tsxj_chk_ai after insert on tsxj for each row "
                                  "execute procedure tsxj_chk_counter()"));
        db.execute(QStringLiteral("create trigger tsxj_chk_au after update of tmh, dzzh on tsxj for each row "
                                  "when (new.tmh is distinct from old.tmh or new.dzzh is distinct from old.dzzh) "
                                  "execute procedure tsxj_chk_counter()"));
    } else {
        // A writer holds SQLite's write lock: it sees every loan and counter there is.
        db.execute(QStringLiteral("create trigger tsxj_chk_lt_ad after delete on lt for each row "
                                  "when %1 and %2 begin %3 end")
                       .arg(loanMoved, kCounted, kMarkOld));
        // SQLite's is not is the same null-aware inequality.
        db.execute(QStringLiteral("create trigger tsxj_chk_lt_au after update of tmh, dzzh on lt for each row "
                                  "when %1 and (new.tmh is not old.tmh or new.dzzh is not old.dzzh) and %2 begin %3 end")
                       .arg(loanMoved, kCounted, kMarkOld));
        db.execute(QStringLiteral("create trigger tsxj_chk_ai after insert on tsxj for each row when %1 begin %2 end")
                       .arg(kUnlent, kMarkNew));
        db.execute(QStringLiteral("create trigger tsxj_chk_au after update of tmh, dzzh on tsxj for each row "
                                  "when (new.tmh is not old.tmh or new.dzzh is not old.dzzh) and %1 begin %2 end")
                       .arg(kUnlent, kMarkNew));
    }
}

void dropCounterCheckTriggers(Database& db) {
    for (const QString& name : kTriggers) {
        // tsxj_chk_ai and tsxj_chk_au lack the lt prefix, so they are dropped from tsxj.
        const QString table = name.startsWith(QLatin1String("tsxj_chk_lt")) ? QStringLiteral("lt") : QStringLiteral("tsxj");
        db.execute(db.dialect().dropTrigger(name, table));
    }
}

// Can run again: the table is kept, the triggers are replaced, and the marks are rebuilt from
// scratch.
void createCounterChecks(Database& db) {
    db.execute(QStringLiteral("create table if not exists tsxj_chk (dzzh varchar(50) not null, tmh varchar(50) not null)"));
    dropCounterCheckTriggers(db);
    createCounterCheckTriggers(db);
    db.execute(QStringLiteral("delete from tsxj_chk"));
    // Seeds a mark for each counter already lacking a loan of its reader and barcode. A pair with
    // two counters is marked twice.
    db.execute(QStringLiteral("insert into tsxj_chk (dzzh, tmh) select dzzh, tmh from tsxj where not exists "
                              "(select 1 from lt where lt.tmh = tsxj.tmh and lt.dzzh = tsxj.dzzh)"));
}

QList<CounterCheck> takeCounterChecks(Database& db) {
    ResultTable taken;
    if (db.kind() == Kind::PostgreSQL) {
        // Exactly the marks this statement sees: one a desk has not committed yet stays.
        taken = db.writeReturning(QStringLiteral("delete from tsxj_chk returning dzzh, tmh"));
    } else {
        // The caller's transaction holds SQLite's write lock: nobody marks one meanwhile.
        taken = db.select(QStringLiteral("select dzzh, tmh from tsxj_chk"));
        db.execute(QStringLiteral("delete from tsxj_chk"));
    }
    QList<CounterCheck> pairs;
    // Repeated marks of a pair collapse to one: (R2,B1), (R1,B9), (R2,B1) give (R1,B9), (R2,B1)
    // after the sort.
    QSet<QPair<QString, QString>> seen;
    for (const QVariantList& row : taken.rows) {
        const CounterCheck pair{row[0].toString(), row[1].toString()};
        if (seen.contains({pair.dzzh, pair.tmh})) continue;
        seen.insert({pair.dzzh, pair.tmh});
        pairs << pair;
    }
    // QString's < compares UTF-16 code units, so the order does not depend on the locale.
    std::sort(pairs.begin(), pairs.end(), [](const CounterCheck& a, const CounterCheck& b) {
        return a.dzzh != b.dzzh ? a.dzzh < b.dzzh : a.tmh < b.tmh;
    });
    return pairs;
}

}  // namespace folium::db
