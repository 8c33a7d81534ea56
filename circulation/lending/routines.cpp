/*
 * Implements circulation's database routines in C++. registerLendingRoutines() adds sel_reader,
 * sel_tsxx and sel_list to the procedure registry, and each reads its arguments by name.
 * readerAndType() and copyAndLoan() make the joined single-statement reads the desks also call
 * directly, and selReader() and selTsxx() cut their first row down to the routine's named columns
 * with firstRow(). Call numbers are assembled here from flh and zch, and loan dates pass through
 * db::readDate().
 */
#include "routines.h"

#include "common/db/dates.h"
#include "common/db/guard/procedures.h"

namespace folium::lending {

namespace {

using db::Database;
using db::ProcedureArgs;
using db::ResultTable;

// "flh/zch", built here so both databases give the same text; empty parts stay empty.
QString callNumber(const QVariant& flh, const QVariant& zch) {
    // Both parts are trimmed; only when both are empty is the result a null string, so flh "I247"
    // with an empty zch gives "I247/".
    const QString a = flh.toString().trimmed(), b = zch.toString().trimmed();
    return a.isEmpty() && b.isEmpty() ? QString() : a + QLatin1Char('/') + b;
}

// The first row of `t`, as many columns as `names` (named so).
ResultTable firstRow(const ResultTable& t, const QStringList& names) {
    ResultTable out;
    out.columns = names;
    // An empty input gives the named columns with no rows; mid() cuts the row to as many values as
    // there are names.
    if (t.rowCount() > 0) out.rows << t.rows.first().mid(0, names.size());
    return out;
}

// Relies on readerAndType()'s first nine columns being in this order.
ResultTable selReader(Database& db, const ProcedureArgs& args) {
    return firstRow(readerAndType(db, args.text(QStringLiteral("dzzh"))),
                    {QStringLiteral("dzzh"), QStringLiteral("zt"), QStringLiteral("dzxm"), QStringLiteral("sex"),
                     QStringLiteral("dzdw"), QStringLiteral("dzlx"), QStringLiteral("qkje"), QStringLiteral("yxq"),
                     QStringLiteral("zp")});
}

// Relies on copyAndLoan()'s first ten columns being in this order.
ResultTable selTsxx(Database& db, const ProcedureArgs& args) {
    return firstRow(copyAndLoan(db, args.text(QStringLiteral("tmh"))),
                    {QStringLiteral("sm"), QStringLiteral("csm"), QStringLiteral("zzmc"), QStringLiteral("ssh"),
                     QStringLiteral("tmh"), QStringLiteral("jc"), QStringLiteral("cz"), QStringLiteral("jg"),
                     QStringLiteral("tj"), QStringLiteral("zt")});
}

ResultTable selList(Database& db, const ProcedureArgs& args) {
    const QString number = args.text(QStringLiteral("srhm"));
    const QString flag = args.text(QStringLiteral("flag")).trimmed();
    QString card = number;
    // Any trimmed flag other than "1" treats srhm as a barcode and takes the borrower of its
    // earliest loan by jcrq; with no such loan, the empty twelve-column table is returned.
    if (flag != QLatin1String("1")) {
        const QVariant borrower = db.scalar(QStringLiteral("select dzzh from lt where tmh=? order by jcrq"), {number});
        if (!borrower.isValid() || borrower.isNull()) return ResultTable{
            {QStringLiteral("tmh"), QStringLiteral("sm"), QStringLiteral("zzmc"), QStringLiteral("ssh"),
             QStringLiteral("jc"), QStringLiteral("cz"), QStringLiteral("jg"), QStringLiteral("jcrq"),
             QStringLiteral("yhrq"), QStringLiteral("dzzh"), QStringLiteral("kzh"), QStringLiteral("tj")},
            {}};
        card = borrower.toString();
    }
    // The left joins keep loans whose copy or record row is missing, with Nulls in those columns.
    const ResultTable t = db.select(
        QStringLiteral("select c.tmh,a.sm,a.zzmc,a.flh,a.zch,b.jc,b.cz,b.jg,c.jcrq,c.yhrq,c.dzzh,b.kzh,b.tj "
                       "from lt c left join scxx b on b.tmh=c.tmh left join sm a on a.kzh=b.kzh "
                       "where c.dzzh=? order by c.yhrq,c.tmh"),
        {card});
    ResultTable out;
    out.columns = {QStringLiteral("tmh"), QStringLiteral("sm"), QStringLiteral("zzmc"), QStringLiteral("ssh"),
                   QStringLiteral("jc"), QStringLiteral("cz"), QStringLiteral("jg"), QStringLiteral("jcrq"),
                   QStringLiteral("yhrq"), QStringLiteral("dzzh"), QStringLiteral("kzh"), QStringLiteral("tj")};
    // The thirteen selected columns become twelve, because flh and zch merge into one call number.
    for (const QVariantList& r : t.rows)
        out.rows << QVariantList{r[0], r[1], r[2], callNumber(r[3], r[4]), r[5], r[6], r[7],
                                 db::readDate(r[8]), db::readDate(r[9]), r[10], r[11], r[12]};
    return out;
}

}  // namespace

ResultTable readerAndType(Database& db, const QString& card) {
    // The type's first row in id order (Nulls when the type has none); a reader
    // without a type looks for the type "".
    return db.select(
        QStringLiteral("select top 1 r.dzzh,r.zt,r.dzxm,r.sex,r.dzdw,r.dzlx,r.qkje,r.yxq,r.zp,"
                       "p.id,p.pl,p.pl1,p.pl2,p.zdjs,p.jrrq,p.xjcs "
                       "from reader r left join para p on p.dzlx=coalesce(r.dzlx,'') where r.dzzh=? order by p.id"),
        {card});
}

// A copy with no loan row still gives a row, with Null loan columns; a barcode unknown to scxx
// gives no row.
ResultTable copyAndLoan(Database& db, const QString& barcode) {
    // The copy's first loan row in the order of loan dates.
    const ResultTable t = db.select(
        QStringLiteral("select top 1 a.sm,a.csm,a.zzmc,a.flh,a.zch,b.tmh,b.jc,b.cz,b.jg,b.tj,b.zt,l.jcrq,l.yhrq "
                       "from scxx b left join sm a on a.kzh=b.kzh left join lt l on l.tmh=b.tmh "
                       "where b.tmh=? order by l.jcrq"),
        {barcode});
    ResultTable out;
    out.columns = {QStringLiteral("sm"),  QStringLiteral("csm"), QStringLiteral("zzmc"), QStringLiteral("ssh"),
                   QStringLiteral("tmh"), QStringLiteral("jc"),  QStringLiteral("cz"),   QStringLiteral("jg"),
                   QStringLiteral("tj"),  QStringLiteral("zt"),  QStringLiteral("jcrq"), QStringLiteral("yhrq")};
    if (t.rowCount() > 0) {
        const QVariantList& r = t.rows.first();
        // flh and zch merge into one call number, so thirteen columns become twelve.
        out.rows << QVariantList{r[0], r[1], r[2],  callNumber(r[3], r[4]), r[5], r[6],
                                 r[7], r[8], r[9], r[10], db::readDate(r[11]), db::readDate(r[12])};
    }
    return out;
}

void registerLendingRoutines(db::ProcedureRegistry& registry) {
    // The declared argument names must match those each routine reads through args.text().
    registry.add(QStringLiteral("sel_reader"), {{QStringLiteral("dzzh"), QMetaType::QString}}, selReader);
    registry.add(QStringLiteral("sel_tsxx"), {{QStringLiteral("tmh"), QMetaType::QString}}, selTsxx);
    registry.add(QStringLiteral("sel_list"),
                 {{QStringLiteral("srhm"), QMetaType::QString}, {QStringLiteral("flag"), QMetaType::QString}},
                 selList);
}

}  // namespace folium::lending
