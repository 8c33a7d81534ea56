#include "common/db/setup/order_line_heads.h"

namespace folium::db {

namespace {

const QString kLine = QStringLiteral("fk_yelk_1_line");
const QString kHead = QStringLiteral("fk_yelk_1_head");

void createHeadTriggersPostgres(Database& db) {
    // The head's row is taken for key share, as a foreign key takes it: a head deleted
    // meanwhile by another transaction is waited for and then not found.
    db.execute(QStringLiteral(
        "create or replace function %1() returns trigger language plpgsql as $$ begin "
        "if new.ddph is null or (tg_op = 'UPDATE' and new.ddph is not distinct from old.ddph) then return null; end if; "
        "perform 1 from tsdd where id = case when new.ddph ~ '^[1-9][0-9]{0,9}$' then new.ddph::bigint end for key share; "
        "if not found then raise exception using errcode = 'foreign_key_violation', "
        "message = 'yelk.ddph names no order head (%2)', detail = 'ddph: ' || new.ddph; end if; "
        "return null; end $$")
                   .arg(kLine, QLatin1String(kOrderLineHeadReference)));
    db.execute(QStringLiteral(
        "create or replace function %1() returns trigger language plpgsql as $$ begin "
        "if (tg_op = 'DELETE' or new.id is distinct from old.id) "
        "and exists (select 1 from yelk where ddph = cast(old.id as varchar)) then "
        "raise exception using errcode = 'foreign_key_violation', "
        "message = 'order lines still name the order head (%2)', detail = 'id: ' || old.id; end if; "
        "return null; end $$")
                   .arg(kHead, QLatin1String(kOrderLineHeadReference)));
    db.execute(QStringLiteral("drop trigger if exists %1 on yelk").arg(kLine));
    db.execute(QStringLiteral("drop trigger if exists %1 on tsdd").arg(kHead));
    db.execute(QStringLiteral("create constraint trigger %1 after insert or update of ddph on yelk for each row "
                              "execute procedure %1()")
                   .arg(kLine));
    db.execute(QStringLiteral("create constraint trigger %1 after delete or update of id on tsdd for each row "
                              "execute procedure %1()")
                   .arg(kHead));
}

void createHeadTriggersSqlite(Database& db) {
    // id = ddph finds the head by its key (the text read as a number), the cast keeps
    // "012" and "12.0" from naming head 12.
    const QString noHead = QStringLiteral("new.ddph is not null and not exists (select 1 from tsdd where id = new.ddph "
                                          "and cast(id as text) = new.ddph)");
    const QString named = QStringLiteral("exists (select 1 from yelk where ddph = cast(old.id as text))");
    const QString lineRefused =
        QStringLiteral("select raise(abort, 'FOREIGN KEY constraint failed (yelk.ddph names no order head, %1)');")
            .arg(QLatin1String(kOrderLineHeadReference));
    const QString headRefused =
        QStringLiteral("select raise(abort, 'FOREIGN KEY constraint failed (order lines still name the order head, %1)');")
            .arg(QLatin1String(kOrderLineHeadReference));
    for (const char* suffix : {"_insert", "_update"}) {
        db.execute(QStringLiteral("drop trigger if exists %1%2").arg(kLine, QLatin1String(suffix)));
        db.execute(QStringLiteral("drop trigger if exists %1%2").arg(kHead, QLatin1String(suffix)));
    }
    db.execute(QStringLiteral("drop trigger if exists %1_delete").arg(kHead));
    db.execute(QStringLiteral("create trigger %1_insert before insert on yelk for each row when %2 begin %3 end")
                   .arg(kLine, noHead, lineRefused));
    db.execute(QStringLiteral("create trigger %1_update before update of ddph on yelk for each row "
                              "when new.ddph is not old.ddph and %2 begin %3 end")
                   .arg(kLine, noHead, lineRefused));
    db.execute(QStringLiteral("create trigger %1_delete before delete on tsdd for each row when %2 begin %3 end")
                   .arg(kHead, named, headRefused));
    db.execute(QStringLiteral("create trigger %1_update before update of id on tsdd for each row "
                              "when new.id is not old.id and %2 begin %3 end")
                   .arg(kHead, named, headRefused));
}

}  // namespace

void createOrderLineHeadReference(Database& db) {
    if (db.kind() == Kind::PostgreSQL)
        createHeadTriggersPostgres(db);
    else
        createHeadTriggersSqlite(db);
}

int writeLineHeadsAsIds(Database& db) {
    return db.execute(QStringLiteral("update yelk set ddph = ltrim(ddph, '0') where ddph like '0%' and exists "
                                     "(select 1 from tsdd where cast(tsdd.id as varchar(20)) = ltrim(yelk.ddph, '0'))"));
}

bool hasOrderLineHeadReference(Database& db) {
    return db.scalar(db.kind() == Kind::PostgreSQL
                         ? QStringLiteral("select count(*) from pg_trigger where tgname = ?")
                         : QStringLiteral("select count(*) from sqlite_master where type = 'trigger' and name = ?"),
                     {db.kind() == Kind::PostgreSQL ? kLine : kLine + QStringLiteral("_insert")})
               .toInt() > 0;
}

}  // namespace folium::db
