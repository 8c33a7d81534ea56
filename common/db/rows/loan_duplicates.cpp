#include "common/db/rows/loan_duplicates.h"

#include "common/db/guard/named_lock.h"

#include <QSet>

namespace folium::db {

namespace {

// The barcode `new.tmh` stands on more than one loan row.
const QString kTwice = QStringLiteral("(select count(*) from lt where tmh = new.tmh) > 1");
const QString kMark = QStringLiteral("insert into lt_dup (tmh) values (new.tmh);");

}  // namespace

void createLoanDuplicateTriggers(Database& db) {
    if (db.kind() == Kind::PostgreSQL) {
        createLockTables(db);
        // The copy's lock taken, the count reads a fresh snapshot: a loan of the same
        // barcode committed meanwhile by another transaction is counted.
        db.execute(QStringLiteral("create or replace function lt_dup_mark() returns trigger language plpgsql as $$ begin "
                                  "insert into folium_lock (k) values (hashtext('%1' || new.tmh)) "
                                  "on conflict (k) do update set k = excluded.k where false; "
                                  "if %2 then %3 end if; "
                                  "return null; end $$")
                       .arg(copyLoansLock(QString()), kTwice, kMark));
        db.execute(QStringLiteral("create trigger lt_dup_ai after insert on lt for each row when (new.tmh is not null) "
                                  "execute procedure lt_dup_mark()"));
        db.execute(QStringLiteral("create trigger lt_dup_au after update of tmh on lt for each row "
                                  "when (new.tmh is not null and new.tmh is distinct from old.tmh) "
                                  "execute procedure lt_dup_mark()"));
    } else {
        // A writer holds SQLite's write lock: it sees every loan there is.
        db.execute(QStringLiteral("create trigger lt_dup_ai after insert on lt for each row "
                                  "when new.tmh is not null and %1 begin %2 end")
                       .arg(kTwice, kMark));
        db.execute(QStringLiteral("create trigger lt_dup_au after update of tmh on lt for each row "
                                  "when new.tmh is not null and new.tmh is not old.tmh and %1 begin %2 end")
                       .arg(kTwice, kMark));
    }
}

void dropLoanDuplicateTriggers(Database& db) {
    for (const QString& name : {QStringLiteral("lt_dup_ai"), QStringLiteral("lt_dup_au")})
        db.execute(db.dialect().dropTrigger(name, QStringLiteral("lt")));
}

void createLoanDuplicateMarks(Database& db) {
    db.execute(QStringLiteral("create table if not exists lt_dup (tmh varchar(50) not null)"));
    dropLoanDuplicateTriggers(db);
    createLoanDuplicateTriggers(db);
    db.execute(QStringLiteral("delete from lt_dup"));
    db.execute(QStringLiteral("insert into lt_dup (tmh) select tmh from lt group by tmh having count(tmh) > 1"));
}

QVariantList takeDuplicatedLoans(Database& db) {
    ResultTable taken;
    if (db.kind() == Kind::PostgreSQL) {
        // Exactly the marks this statement sees: one a desk has not committed yet stays.
        taken = db.writeReturning(QStringLiteral("delete from lt_dup returning tmh"));
    } else {
        // The caller's transaction holds SQLite's write lock: nobody marks one meanwhile.
        taken = db.select(QStringLiteral("select tmh from lt_dup"));
        db.execute(QStringLiteral("delete from lt_dup"));
    }
    QStringList barcodes;
    QSet<QString> seen;
    for (const QVariantList& row : taken.rows) {
        const QString tmh = row[0].toString();
        if (!seen.contains(tmh)) barcodes << tmh;
        seen.insert(tmh);
    }
    barcodes.sort();
    QVariantList result;
    for (const QString& tmh : barcodes) result << tmh;
    return result;
}

}  // namespace folium::db
