/*
 * Plants routines of the library owner's in the schema public, each of which records that it ran
 * by appending to the session setting planted.ran, and then checks whether a terminal's session
 * ran any of them. plantOwnersRoutines must run first, on a connection as the tables' owner.
 * plantedRunsAtTerminalStart opens a fresh read-only session as the search login, repeats the
 * terminal's start checks, makes searches and a read that can reach the planted names, and returns
 * the setting. foreignCallsOfView reads the catalogue for whatever a view's stored rule depends on
 * outside pg_catalog.
 */
#include "common/db/testing/planted_routines.h"

#include "common/db/database.h"
#include "common/db/search/text_search.h"
#include "common/db/setup/setup.h"
#include "common/db/terminal/login_judgement.h"
#include "common/db/terminal/search_role.h"

namespace folium::db::testing {

namespace {

// The statement that notes `what` ran, in plpgsql.
QString noting(const QString& what) {
    // current_setting with missing_ok true gives Null when the setting is unset, and concat treats
    // Null as empty. The false argument keeps the value for the whole session, not just the
    // transaction. After "=" and then folium_bigrams run, the setting reads "= folium_bigrams ".
    return QStringLiteral("perform pg_catalog.set_config('planted.ran', "
                          "pg_catalog.concat(pg_catalog.current_setting('planted.ran', true), '%1 '), false); ")
        .arg(what);
}

// A rewritten routine of the pairs (width 2) of a text.
QString rewrittenGrams(const QString& name, int width) {
    // Start positions run from 1 to length(t) - (width - 1). With width 2 on "abc" they are 1 and
    // 2, giving {"ab", "bc"}. A text too short yields no rows, and coalesce turns that into an
    // empty array. Being strict, the function returns Null for a Null input without running its
    // body, so nothing is noted then.
    return QStringLiteral("create or replace function public.%1(t text) returns text[] language plpgsql immutable strict as "
                          "$f$ begin %2 return (select coalesce(array_agg(distinct substr(t, i, %3)), '{}') "
                          "from generate_series(1, length(t) - %4) i); end $f$")
        .arg(name, noting(name))
        .arg(width)
        .arg(width - 1);
}

}  // namespace

void plantOwnersRoutines(Database& owner) {
    // The comparison is made on text casts with the system's operator named explicitly, so the
    // planted "=" does not call itself and gives the system's result.
    owner.execute(QStringLiteral("create function public.planted_eq(varchar, varchar) returns boolean language plpgsql as "
                                 "$f$ begin ") +
                  noting(QStringLiteral("=")) +
                  QStringLiteral("return cast($1 as text) operator(pg_catalog.=) cast($2 as text); end $f$"));
    owner.execute(QStringLiteral("create operator public.= (leftarg = varchar, rightarg = varchar, "
                                 "function = public.planted_eq)"));
    owner.execute(rewrittenGrams(QStringLiteral("folium_bigrams"), 2));
    // One of another signature, which the search's call finds as well, in place
    // of the other (its indexes go with it).
    owner.execute(QStringLiteral("drop function public.folium_chars(text) cascade"));
    // Each start position from 1 to length(t) takes n characters; with the default n of 1 these
    // are the single characters, deduplicated.
    owner.execute(QStringLiteral("create function public.folium_chars(t text, n integer default 1) returns text[] "
                                 "language plpgsql immutable strict as $f$ begin ") +
                  noting(QStringLiteral("folium_chars")) +
                  QStringLiteral("return (select coalesce(array_agg(distinct substr(t, i, n)), '{}') "
                                 "from generate_series(1, length(t)) i); end $f$"));
}

QStringList foreignCallsOfView(Database& db, const QString& view) {
    // Every operator in this query is written as operator(pg_catalog...), so a planted public "="
    // cannot steer the query itself. It follows pg_depend from the view's rewrite rule to
    // operators and functions outside pg_catalog, except the borrowers' routine. coalesce gives
    // the operator's name where one matched, else the function's, and distinct plus ORDER BY give
    // each name once, sorted. A view that does not exist makes to_regclass Null, so no rows and an
    // empty list come back.
    const ResultTable calls = db.select(
        QStringLiteral("select distinct coalesce(cast(cast(o.oid as pg_catalog.regoperator) as pg_catalog.text), "
                       "cast(cast(p.oid as pg_catalog.regprocedure) as pg_catalog.text)) "
                       "from pg_catalog.pg_depend d join pg_catalog.pg_rewrite r on r.oid operator(pg_catalog.=) d.objid "
                       "left join pg_catalog.pg_operator o on d.refclassid operator(pg_catalog.=) 'pg_catalog.pg_operator'::pg_catalog.regclass "
                       "  and o.oid operator(pg_catalog.=) d.refobjid "
                       "  and o.oprnamespace operator(pg_catalog.<>) 'pg_catalog'::pg_catalog.regnamespace "
                       "left join pg_catalog.pg_proc p on d.refclassid operator(pg_catalog.=) 'pg_catalog.pg_proc'::pg_catalog.regclass "
                       "  and p.oid operator(pg_catalog.=) d.refobjid "
                       "  and p.pronamespace operator(pg_catalog.<>) 'pg_catalog'::pg_catalog.regnamespace "
                       "  and p.oid operator(pg_catalog.<>) pg_catalog.to_regprocedure(?) "
                       "where d.classid operator(pg_catalog.=) 'pg_catalog.pg_rewrite'::pg_catalog.regclass "
                       "and r.ev_class operator(pg_catalog.=) pg_catalog.to_regclass(?) "
                       "and (o.oid is not null or p.oid is not null) order by 1"),
        {borrowerRoutine().signature, QStringLiteral("public.") + view});
    QStringList names;
    for (const QVariantList& row : calls.rows) names << row.value(0).toString();
    return names;
}

QString plantedRunsAtTerminalStart(const ConnectionString& library, const SearchLogin& login) {
    // The library's connection is kept and only its user and password are swapped for the login's,
    // so the same server and database are reached.
    ConnectionString cs = library;
    cs.user = login.name;
    cs.password = login.password;
    QString error;
    auto terminal = Database::openReadOnly(cs, &error);
    if (!terminal) return QStringLiteral("refused: ") + error;
    try {
        // Any judgement other than Nothing refuses before any search runs, as a terminal's start
        // would.
        if (judgeLogin(*terminal, terminalsRole(*terminal)).beyond != LoginBeyond::Nothing)
            return QStringLiteral("refused: the login may do more");
        if (terminalsSchemaVersion(*terminal) != kSchemaVersion) return QStringLiteral("refused: the version");
        // The patterns are searched in turn, one of two characters and one of one, so both lengths
        // of pattern the search handles are used on sm.
        for (const char* pattern : {"%题名%", "%名%"}) {
            const SqlCondition c = likeCondition(Kind::PostgreSQL, QStringLiteral("sm"), QStringLiteral("sm"),
                                                 QString::fromUtf8(pattern), QStringLiteral("a"));
            terminal->select(QStringLiteral("select a.kzh from sm a where ") + c.sql, c.binds);
        }
        // The rows are discarded; only whether a planted routine ran during the read matters.
        terminal->select(QStringLiteral("select dzzh, dzxm from current_borrowers"));
        // The setting belongs to this same session. When nothing ran it is Null, and toString
        // turns that into the empty string.
        return terminal->scalar(QStringLiteral("select pg_catalog.current_setting('planted.ran', true)")).toString();
    } catch (const DbError& e) {
        // A failing read is reported like a refused start, so the caller sees one kind of answer.
        return QStringLiteral("refused: ") + e.message();
    }
}

}  // namespace folium::db::testing
