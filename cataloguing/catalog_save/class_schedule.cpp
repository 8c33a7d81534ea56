/*
 * Reads the classification schedule table fzfl and the auxiliary table zlffb for the pickers, each
 * call a single select with its values bound. The schedule is browsed top down (main class, then
 * second level under one jb, then detailed numbers under one jb and ej), while Locate searches
 * upward from the most detailed level for a text.
 */
#include "cataloguing/catalog_save/class_schedule.h"

#include "common/db/database.h"

namespace folium::catsave {

db::ResultTable MainClasses(db::Database& db) {
    return db.select(QStringLiteral("select distinct jb,jbsm from public.fzfl where jbsm is not null order by jb"));
}

// Rows with a null ejsm are left out; limited keeps only the first 100 rows after distinct and the
// ordering by ej.
db::ResultTable SecondLevel(db::Database& db, const QString& jb, bool limited) {
    return db.select(limited ? QStringLiteral("select distinct top 100 ej,ejsm,jb from public.fzfl where ejsm is not null "
                                              "and jb=? order by ej")
                             : QStringLiteral("select distinct ej,ejsm,jb from public.fzfl where ejsm is not null and jb=? "
                                              "order by ej"),
                     {jb});
}

db::ResultTable Detailed(db::Database& db, const QString& jb, const QString& ej, bool limited) {
    return db.select(limited ? QStringLiteral("select distinct top 100 mx,mxsm,ej,jb from public.fzfl where mxsm is not null "
                                              "and jb=? and ej=? order by mx")
                             : QStringLiteral("select distinct mx,mxsm,ej,jb from public.fzfl where mxsm is not null and jb=? "
                                              "and ej=? order by mx"),
                     {jb, ej});
}

LocateResult Locate(db::Database& db, const QString& text) {
    LocateResult r;
    // The text sits between % on both sides, so it matches anywhere in the number: "311" finds
    // TP311 and TP3111, and an empty text matches every row the query keeps.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    r.detail = db.select(
        QStringLiteral("select distinct mx,mxsm,ej,jb from public.fzfl where mxsm is not null and mx like ? order by mx"),
        {pattern});
    if (r.detail.rowCount() > 0) {
        r.level = LocateResult::DetailLevel;
        // A detailed hit also fetches the second-level rows of the first hit's ej, taken from
        // column 2 of the detail rows, so the picker can show both levels.
        r.second = db.select(QStringLiteral("select distinct ej,ejsm,jb from public.fzfl where ejsm is not null and ej=? "
                                            "order by ej"),
                             {r.detail.value(0, 2)});
        return r;
    }
    // The second level is searched only when no detailed number matched; this query orders by id
    // and returns id as a fourth column.
    r.second = db.select(
        QStringLiteral("select distinct ej,ejsm,jb,id from public.fzfl where ejsm is not null and ej like ? order by id"),
        {pattern});
    if (r.second.rowCount() > 0) {
        r.level = LocateResult::SecondLevelFound;
        return r;
    }
    r.main = db.select(
        QStringLiteral("select distinct jb,jbsm,id from public.fzfl where jbsm is not null and jb like ? order by id"),
        {pattern});
    // NotFound means all three searches came back empty.
    r.level = r.main.rowCount() > 0 ? LocateResult::MainLevel : LocateResult::NotFound;
    return r;
}

db::ResultTable Categories(db::Database& db) {
    return db.select(QStringLiteral("select distinct lb,lbsm from public.zlffb where lbsm is not null order by lb"));
}

// withCategory only adds lb as a third column; the rows selected are the same.
db::ResultTable AuxiliaryNumbers(db::Database& db, const QString& lb, bool withCategory) {
    return db.select(withCategory ? QStringLiteral("select distinct mx,mxsm,lb from public.zlffb where mxsm is not null and lb=? "
                                                   "order by mx")
                                  : QStringLiteral("select distinct mx,mxsm from public.zlffb where mxsm is not null and lb=? "
                                                   "order by mx"),
                     {lb});
}

// Plain concatenation with no separator or check; an empty classNo yields just the picked number.
QString AppendAuxiliary(const QString& classNo, const QString& picked) { return classNo + picked; }

}  // namespace folium::catsave
