#include "circulation_stats.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/procedures.h"

#include <QHash>
#include <QSet>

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
    QSet<QString> visits;  // reader and day
};

void count(QList<ClassCounts>& counts, const db::ResultTable& rows) {
    // columns: flh, dzzh, day
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int k = classIndex(rows.value(r, 0));
        if (k < 0) continue;
        ++counts[k].copies;
        const db::Row row = rows.row(r);
        counts[k].visits.insert(row.text(1) + QChar(0x1f) + db::dateText(row.date(2)));
    }
}

db::ResultTable sel_lttj(db::Database& db, const db::ProcedureArgs& args) {
    const QDate start = args.value(QStringLiteral("rq1")).toDate();
    const QDate end = args.value(QStringLiteral("rq2")).toDate();
    const QString pattern = args.isNull(QStringLiteral("dzlx")) ? QStringLiteral("%") : args.text(QStringLiteral("dzlx"));
    const QDate after = end.addDays(1);  // the end date counts to its last moment

    const QString reader = QStringLiteral(" left join reader r on r.dzzh=a.dzzh"
                                          " left join scxx c on c.tmh=a.tmh left join sm s on s.kzh=c.kzh");
    const QString type = QStringLiteral(" and coalesce(r.dzlx,'') like ?");

    // Open loans lent in the period; a row with a renewal count was written by a renewal.
    const db::ResultTable openLoans = db.select(
        QStringLiteral("select s.flh,a.dzzh,a.jcrq from lt a") + reader +
            QStringLiteral(" where a.jcrq>=? and a.jcrq<?") + type +
            QStringLiteral(" and not exists (select 1 from tsxj x where x.dzzh=a.dzzh and x.tmh=a.tmh and x.cnt>0)"),
        {start, after, pattern});
    const db::ResultTable pastLoans = db.select(
        QStringLiteral("select s.flh,a.dzzh,a.jsrq from ltjl a") + reader +
            QStringLiteral(" where a.jsrq>=? and a.jsrq<?") + type,
        {start, after, pattern});
    const db::ResultTable returns = db.select(
        QStringLiteral("select s.flh,a.dzzh,a.hsrq from ltjl a") + reader +
            QStringLiteral(" where a.hsrq>=? and a.hsrq<?") + type,
        {start, after, pattern});

    QList<ClassCounts> lent(kClassCount), back(kClassCount);
    count(lent, openLoans);
    count(lent, pastLoans);
    count(back, returns);

    db::ResultTable result;
    result.columns = {QStringLiteral("lb"), QStringLiteral("jcs"), QStringLiteral("jrs"), QStringLiteral("hcs"),
                      QStringLiteral("hrs")};
    for (int k = 0; k < kClassCount; ++k)
        result.rows << QVariantList{QString(QLatin1Char(kClassLetters[k])), lent[k].copies,
                                    int(lent[k].visits.size()), back[k].copies, int(back[k].visits.size())};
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
