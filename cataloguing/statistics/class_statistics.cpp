/*
 * Counts catalogue copies by the first letter of their class number. The registered sel_fltj
 * procedure filters scxx by location, status and entry dates. It writes one fltj row per class
 * letter plus a final row for everything else, tagged by a caller key. countByClass runs it under
 * a fresh key, reads the rows back and deletes them. totalClassRows sums a read table.
 * sharePercent and wholePercent round half to even in hundredths of a percent.
 */
#include "cataloguing/statistics/class_statistics.h"

#include "cataloguing/statistics/work_statistics.h"
#include "common/classes/class_letters.h"
#include "common/db/database.h"
#include "common/db/guard/procedures.h"
#include "common/db/row.h"
#include "common/money/decimal.h"

#include <QUuid>

namespace folium::stats {

namespace {

// n / d rounded half to even, d != 0.
qint64 halfEven(__int128 n, __int128 d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const bool negative = n < 0;
    if (negative) n = -n;
    __int128 q = n / d;
    const __int128 r = n % d;
    if (2 * r > d || (2 * r == d && q % 2 == 1)) ++q;
    return qint64(negative ? -q : q);
}

struct ClassCount {
    qint64 titles = 0;
    qint64 copies = 0;
    Money amount;
};

db::ResultTable sel_fltj(db::Database& db, const db::ProcedureArgs& args) {
    // A null location or status becomes "%", so "like" matches every value.
    const QString location = args.isNull(QStringLiteral("gcdz")) ? QStringLiteral("%") : args.text(QStringLiteral("gcdz"));
    const QString status = args.isNull(QStringLiteral("name")) ? QStringLiteral("%") : args.text(QStringLiteral("name"));
    const QDate start = args.value(QStringLiteral("rq1")).toDate();
    const QDate end = args.value(QStringLiteral("rq2")).toDate();
    const QString caller = args.text(QStringLiteral("caller"));
    // fltj rows are keyed by caller, so an empty key is refused before anything is deleted or
    // written.
    if (caller.isEmpty()) throw db::DbError(QStringLiteral("sel_fltj: 缺少调用者标识"));

    // Per first letter of the class number: a title has one class number, so the
    // distinct control numbers of the letters add up to those of a row.
    const QString letter = QStringLiteral("upper(substr(trim(s.flh),1,1))");
    const db::ResultTable counted = db.select(
        QStringLiteral("select ") + letter +
            QStringLiteral(",count(distinct c.kzh),count(*),sum(c.jg) from scxx c left join sm s on s.kzh=c.kzh"
                           " where c.cz like ? and c.zt like ? and c.rkrq>=? and c.rkrq<? group by ") + letter,
        {location, status, start, end.addDays(1)});
    QList<ClassCount> rows(kClassRows);
    for (int r = 0; r < counted.rowCount(); ++r) {
        const db::Row row = counted.row(r);
        int k = classIndex(row.text(0));
        // A letter classIndex rejects goes to the last row, the "other" class.
        if (k < 0) k = kClassRows - 1;
        rows[k].titles += row.integer(1);
        rows[k].copies += row.integer(2);
        rows[k].amount += db::moneyValue(row.value(3));
    }
    // Only copies and amount are totalled, as the two shares need. Titles are not totalled.
    ClassCount all;
    for (const ClassCount& c : rows) {
        all.copies += c.copies;
        all.amount += c.amount;
    }

    // The delete and all the inserts commit together, so a failed insert leaves the caller's
    // earlier rows in place.
    db::Transaction tx(db);
    db.execute(QStringLiteral("delete from fltj where caller=?"), {caller});
    for (int k = 0; k < kClassRows; ++k) {
        const QString lb = k < kClassCount ? QString(QLatin1Char(kClassLetters[k])) : QString::fromUtf8(kOtherClass);
        // Shares are in hundredths of a percent. For example, 1 of 3 copies gives 3333, stored as
        // 33.33.
        const qint64 amountShare = sharePercent(rows[k].amount.cents(), all.amount.cents());
        const qint64 copyShare = sharePercent(rows[k].copies, all.copies);
        db.execute(QStringLiteral("insert into fltj (lb,zls,zcs,je,jeb,kcb,caller,xh) values (?,?,?,?,?,?,?,?)"),
                   {lb, rows[k].titles, rows[k].copies, rows[k].amount.toDbValue(), amountShare / 100.0,
                    copyShare / 100.0, caller, k + 1});
    }
    tx.commit();
    // The counts are left in fltj for readClassCount; the returned table is empty.
    return {};
}

}  // namespace

void registerStatisticsRoutines(db::ProcedureRegistry& registry) {
    registry.add(QStringLiteral("sel_fltj"),
                 {{QStringLiteral("gcdz"), QMetaType::QString},
                  {QStringLiteral("name"), QMetaType::QString},
                  {QStringLiteral("rq1"), QMetaType::QDate},
                  {QStringLiteral("rq2"), QMetaType::QDate},
                  {QStringLiteral("caller"), QMetaType::QString}},
                 sel_fltj);
    registerWorkRoutine(registry);
}

QString choicePattern(bool all, const QString& text) {
    if (all) return QStringLiteral("%");
    // Without `all`, the text matches anywhere in the value. For example, "阅览" becomes "%阅览%".
    return QStringLiteral("%") + text + QStringLiteral("%");
}

void runClassCount(db::Database& db, const QString& locationPattern, const QString& statusPattern,
                   const QDate& start, const QDate& end, const QString& caller) {
    db::ProcedureRegistry::instance().call(db, QStringLiteral("sel_fltj"),
                                           {{QStringLiteral("gcdz"), locationPattern},
                                            {QStringLiteral("name"), statusPattern},
                                            {QStringLiteral("rq1"), start},
                                            {QStringLiteral("rq2"), end},
                                            {QStringLiteral("caller"), caller}});
}

db::ResultTable readClassCount(db::Database& db, const QString& caller) {
    return db.select(QStringLiteral("select lb,zls,zcs,je,jeb,kcb from fltj where caller=? order by xh"), {caller});
}

void clearClassCount(db::Database& db, const QString& caller) {
    db.execute(QStringLiteral("delete from fltj where caller=?"), {caller});
}

db::ResultTable countByClass(db::Database& db, const QString& locationPattern, const QString& statusPattern,
                             const QDate& start, const QDate& end) {
    // A fresh UUID keeps concurrent runs from deleting or reading each other's fltj rows.
    const QString caller = QUuid::createUuid().toString(QUuid::WithoutBraces);
    runClassCount(db, locationPattern, statusPattern, start, end, caller);
    db::ResultTable rows;
    // If the read fails, the rows are cleared on a best-effort basis and the read's own error is
    // rethrown. A failing clear is ignored there.
    try {
        rows = readClassCount(db, caller);
    } catch (...) {
        try {
            clearClassCount(db, caller);
        } catch (...) {
        }
        throw;
    }
    clearClassCount(db, caller);
    return rows;
}

qint64 shareHundredths(const QVariant& value) {
    if (value.isNull()) return 0;
    // The text is read as a number scaled by two decimals: "33.33" gives 3333. Null counts as 0,
    // and a non-numeric value throws.
    const std::optional<qint64> h = parseScaled(value.toString(), 2);
    if (!h) throw db::DbError(QStringLiteral("百分比不是数值：%1").arg(value.toString()));
    return *h;
}

// Sums columns 1 to 5 (zls, zcs, je, jeb, kcb). Each null cell is replaced in place in `rows`,
// with zero money for je and 0 for the others, so the caller's table changes.
ClassTotals totalClassRows(db::ResultTable& rows) {
    ClassTotals t;
    for (QVariantList& row : rows.rows) {
        for (int c = 1; c <= 5 && c < row.size(); ++c) {
            if (row[c].isNull()) {
                row[c] = c == 3 ? Money().toDbValue() : QVariant(0);
                continue;
            }
            switch (c) {
            case 1: t.titles += db::Row(rows.columns, row).integer(c); break;
            case 2: t.copies += db::Row(rows.columns, row).integer(c); break;
            case 3: t.amount += db::moneyValue(row[c]); break;
            case 4: t.amountShare += shareHundredths(row[c]); break;
            case 5: t.copyShare += shareHundredths(row[c]); break;
            }
        }
    }
    return t;
}

qint64 sharePercent(qint64 a, qint64 b) {
    // A zero total gives 0, not a division by zero.
    if (b == 0) return 0;
    return halfEven(__int128(a) * 10000, b);
}

// Hundredths are turned into whole percent, with ties to even. For example, 3350 gives 34 and 3250
// gives 32.
qint64 wholePercent(qint64 hundredths) { return halfEven(hundredths, 100); }

}  // namespace folium::stats
