#include "circulation_stats.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/procedures.h"


namespace folium::circ {
namespace {

// Index of the class letter of a class number in kClassLetters, or -1.
int classIndex(const QVariant& flh) {
    const QString text = flh.toString().trimmed();
    if (text.isEmpty()) return -1;
    const QChar letter = text.at(0).toUpper();
    for (int k = 0; k < kClassCount; ++k)
        if (letter == QLatin1Char(kClassLetters[k])) return k;
    return -1;
}

struct ClassCounts {
    int copies = 0;
    int visits = 0;  // distinct reader and day
};

// Adds the rows (class letter, readers-and-days, copies) of an aggregate to `counts`.
void add(QList<ClassCounts>& counts, const db::ResultTable& rows) {
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int k = classIndex(rows.value(r, 0));
        if (k < 0) continue;
        counts[k].visits += rows.value(r, 1).toInt();
        counts[k].copies += rows.value(r, 2).toInt();
    }
}

db::ResultTable sel_lttj(db::Database& db, const db::ProcedureArgs& args) {
    const QDate start = args.value(QStringLiteral("rq1")).toDate();
    const QDate end = args.value(QStringLiteral("rq2")).toDate();
    const QString pattern = args.isNull(QStringLiteral("dzlx")) ? QStringLiteral("%") : args.text(QStringLiteral("dzlx"));
    const QDate after = end.addDays(1);  // the end date counts to its last moment

    // Counted in the database, per class letter (the first non-blank character of
    // the class number, upper-cased; anything else is dropped by classIndex).
    const QString letter = QStringLiteral("upper(substr(trim(s.flh),1,1))");
    const QString reader = QStringLiteral(" left join reader r on r.dzzh=a.dzzh"
                                          " left join scxx c on c.tmh=a.tmh left join sm s on s.kzh=c.kzh");
    const QString type = QStringLiteral(" and coalesce(r.dzlx,'') like ?");

    // Loans in the period: the open loans lent then (a row with a renewal count was
    // written by a renewal) and the history rows lent then; returns: history rows
    // returned then. Each as rows (letter, reader, day).
    const QString loans =
        QStringLiteral("select ") + letter + QStringLiteral(" as lb,a.dzzh as dzzh,a.jcrq as rq from lt a") + reader +
        QStringLiteral(" where a.jcrq>=? and a.jcrq<?") + type +
        QStringLiteral(" and not exists (select 1 from tsxj x where x.dzzh=a.dzzh and x.tmh=a.tmh and x.cnt>0)"
                       " union all select ") +
        letter + QStringLiteral(",a.dzzh,a.jsrq from ltjl a") + reader + QStringLiteral(" where a.jsrq>=? and a.jsrq<?") +
        type;
    const QVariantList loanValues = {start, after, pattern, start, after, pattern};
    const QString returns = QStringLiteral("select ") + letter +
                            QStringLiteral(" as lb,a.dzzh as dzzh,a.hsrq as rq from ltjl a") + reader +
                            QStringLiteral(" where a.hsrq>=? and a.hsrq<?") + type;
    const QVariantList returnValues = {start, after, pattern};

    // Per letter: the copies, and the readers-and-days (a reader borrowing or
    // returning several copies of a class on one day counts once).
    auto perClass = [](const QString& rows) {
        return QStringLiteral("select lb,count(*),sum(n) from (select lb,dzzh,rq,count(*) as n from (") + rows +
               QStringLiteral(") t group by lb,dzzh,rq) v group by lb");
    };
    QList<ClassCounts> lent(kClassCount), back(kClassCount);
    add(lent, db.select(perClass(loans), loanValues));
    add(back, db.select(perClass(returns), returnValues));

    db::ResultTable result;
    result.columns = {QStringLiteral("lb"), QStringLiteral("jcs"), QStringLiteral("jrs"), QStringLiteral("hcs"),
                      QStringLiteral("hrs")};
    for (int k = 0; k < kClassCount; ++k)
        result.rows << QVariantList{QString(QLatin1Char(kClassLetters[k])), lent[k].copies, lent[k].visits,
                                    back[k].copies, back[k].visits};
    return result;
}

}  // namespace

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
