#include "circulation_stats.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/search/large_read.h"
#include "common/db/rows/loan_day_summary.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/procedures.h"


namespace folium::circ {
namespace {

struct ClassCounts {
    int copies = 0;
    int visits = 0;  // distinct reader and day
};

// The 22 rows of the result from rows (letter, kind, readers-and-days, copies).
db::ResultTable perClass(const db::ResultTable& counted) {
    QList<ClassCounts> lent(kClassCount), back(kClassCount);
    for (int r = 0; r < counted.rowCount(); ++r) {
        const int k = classIndex(counted.value(r, 0).toString());
        if (k < 0) continue;
        QList<ClassCounts>& counts = counted.value(r, 1).toInt() == 0 ? lent : back;
        counts[k].visits += counted.value(r, 2).toInt();
        counts[k].copies += counted.value(r, 3).toInt();
    }

    db::ResultTable result;
    result.columns = {QStringLiteral("lb"), QStringLiteral("jcs"), QStringLiteral("jrs"), QStringLiteral("hcs"),
                      QStringLiteral("hrs")};
    for (int k = 0; k < kClassCount; ++k)
        result.rows << QVariantList{QString(QLatin1Char(kClassLetters[k])), lent[k].copies, lent[k].visits,
                                    back[k].copies, back[k].visits};
    return result;
}

QString patternOf(const db::ProcedureArgs& args) {
    return args.isNull(QStringLiteral("dzlx")) ? QStringLiteral("%") : args.text(QStringLiteral("dzlx"));
}

// From the day summary (common/db/rows/loan_day_summary.h): the days of the period that
// writes have marked are counted again first, then the period's days are summed.
db::ResultTable sel_lttj(db::Database& db, const db::ProcedureArgs& args) {
    const QDate start = args.value(QStringLiteral("rq1")).toDate();
    const QDate end = args.value(QStringLiteral("rq2")).toDate();
    const QString pattern = patternOf(args);
    const QDate after = end.addDays(1);  // the end date counts to its last moment

    db::Transaction tx(db);
    db::lockNamed(db, db::kLoanDayLock);
    db::recountLoanDays(db, db::takeDirtyLoanDays(db, start, after));
    const bool everyType = pattern == QStringLiteral("%");
    QVariantList values{start, after};
    if (!everyType) values << pattern;
    const db::ResultTable counted = db.select(
        QStringLiteral("select lb,k,sum(rs),sum(jcs) from lttj_day where rq>=? and rq<?") +
            (everyType ? QString() : QStringLiteral(" and dzlx like ?")) + QStringLiteral(" group by lb,k"),
        values);
    tx.commit();
    return perClass(counted);
}

}  // namespace

db::ResultTable countLoansDirect(db::Database& db, const QDate& start, const QDate& end, const QString& pattern) {
    const QDate after = end.addDays(1);  // the end date counts to its last moment

    // Counted in the database, per class letter (the first non-blank character of
    // the class number, upper-cased; anything else is dropped by classIndex).
    const QString letter = QStringLiteral("upper(substr(trim(s.flh),1,1))");
    // Every type ("%") matches every row: the reader (one row a card at most) is
    // then not looked up at all.
    const bool everyType = pattern == QStringLiteral("%");
    const QString joins = (everyType ? QString() : QStringLiteral(" left join reader r on r.dzzh=a.dzzh")) +
                          QStringLiteral(" left join scxx c on c.tmh=a.tmh left join sm s on s.kzh=c.kzh");
    const QString type = everyType ? QString() : QStringLiteral(" and coalesce(r.dzlx,'') like ?");
    auto typed = [&](QVariantList values) {
        if (!everyType) values << pattern;
        return values;
    };

    // Rows (letter, kind, reader, day). Loans (kind 0): the open loans lent in the
    // period (a row with a renewal count was written by a renewal) and the history
    // rows lent then; returns (kind 1): the history rows returned then. Each history
    // row lent or returned in the period is read and looked up once, in one pass
    // over both date indexes, and gives a row for each kind it counts under (the
    // cross join keeps the copy and title look-ups before the doubling on SQLite).
    const QString rows =
        QStringLiteral("select ") + letter + QStringLiteral(" as lb,0 as k,a.dzzh as dzzh,a.jcrq as rq from lt a") +
        joins + QStringLiteral(" where a.jcrq>=? and a.jcrq<?") + type +
        QStringLiteral(" and not exists (select 1 from tsxj x where x.dzzh=a.dzzh and x.tmh=a.tmh and x.cnt>0)"
                       " union all select ") +
        letter +
        QStringLiteral(",x.fx,a.dzzh,case when x.fx=0 then a.jsrq else a.hsrq end from ltjl a") + joins +
        QStringLiteral(" cross join (select 0 as fx union all select 1) x"
                       " where ((a.jsrq>=? and a.jsrq<?) or (a.hsrq>=? and a.hsrq<?))"
                       " and ((x.fx=0 and a.jsrq>=? and a.jsrq<?) or (x.fx=1 and a.hsrq>=? and a.hsrq<?))") +
        type;
    QVariantList values = typed({start, after});
    values += typed({start, after, start, after, start, after, start, after});

    // Per letter and kind: the copies, and the readers-and-days (a reader borrowing
    // or returning several copies of a class on one day counts once). The reader
    // leads the grouping: SQLite's sort then rarely compares past the first value.
    db::ResultTable counted;
    {
        db::LargeRead wide(db);
        counted = db.select(
            QStringLiteral("select lb,k,count(*),sum(n) from (select lb,k,count(*) as n from (") + rows +
                QStringLiteral(") t group by dzzh,rq,lb,k) v group by lb,k"),
            values);
    }
    return perClass(counted);
}

void registerCirculationQueryRoutines(db::ProcedureRegistry& registry) {
    registry.add(QStringLiteral("sel_lttj"),
                 {{QStringLiteral("rq1"), QMetaType::QDate},
                  {QStringLiteral("rq2"), QMetaType::QDate},
                  {QStringLiteral("dzlx"), QMetaType::QString}},
                 sel_lttj);
}

QString readerTypePattern(const QString& type) {
    if (type.isEmpty()) return QStringLiteral("%");
    return QStringLiteral("%") + type + QStringLiteral("%");
}

}  // namespace folium::circ
