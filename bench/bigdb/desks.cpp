/*
 * Runs many lending desks against one database at once and checks the tables afterwards. runDesks
 * first uses one connection to pick shelf copies and readers and to count the loan and history
 * rows. It then starts one thread per desk, and each runs runDesk on its own connection, writing
 * only to its own DeskTally. After every thread has joined, the tallies are merged and the
 * latencies sorted for percentileMs and laterPercentileMs. The first connection then counts double
 * loans, lost rows and copies whose status disagrees with their loan rows.
 */
#include "desks.h"

#include "circulation/lending/loans.h"
#include "circulation/lending/reader_check.h"

#include "common/db/database.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace folium::bigdb {

namespace {

// Counts for one desk. Only that desk's thread writes them, and runDesks reads them after the
// join, so no lock is needed.
struct DeskTally {
    int lent = 0, returned = 0, historyRows = 0, refused = 0, errors = 0;
    QStringList errorTexts;
    std::vector<double> latencies;
};

// Runs plan.stepsPerDesk scans. Each step looks the copy up and returns it if it is on loan,
// otherwise checks the reader and lends it. own and readers must not be empty, since step indexes
// are taken modulo their sizes.
void runDesk(const db::ConnectionString& cs, int desk, const DeskPlan& plan, const QStringList& own,
             const QStringList& shared, const QStringList& readers, const QDate& today, DeskTally* tally) {
    QString error;
    auto db = db::Database::open(cs, &error);
    if (!db) {
        // A desk that cannot connect counts every planned step as an error but records no
        // latencies, so none of its steps reach DeskRun::steps.
        tally->errors = plan.stepsPerDesk;
        tally->errorTexts << error;
        return;
    }
    // Steps 2, 5, 8 and so on take shared copy (desk*5+i) mod its size: desk 2, step 5, with 64
    // shared copies takes index 15. Own copies cycle in order.
    for (int i = 0; i < plan.stepsPerDesk; ++i) {
        // Every third scan is a copy any desk may have; the others the desk's own.
        const QString barcode = (i % 3 == 2 && !shared.isEmpty()) ? shared[(desk * 5 + i) % shared.size()]
                                                                  : own[i % own.size()];
        // Readers rotate with the step, offset 13 per desk: desk 2, step 5, with 128 readers takes
        // reader 31.
        const QString card = readers[(desk * 13 + i) % readers.size()];
        QElapsedTimer timer;
        timer.start();
        try {
            const std::optional<lending::CopyInfo> copy = lending::lookupCopy(*db, barcode);
            // An unknown barcode is refused without the reader being checked.
            if (!copy) {
                ++tally->refused;
            } else if (copy->status == lending::kOnLoan) {
                // A copy found on loan is returned whichever desk lent it, so shared copies pass
                // between desks. Its history rows feed the lostRows check.
                const lending::ReturnResult r = lending::returnCopy(*db, barcode, today);
                if (r.hadLoan) ++tally->returned;
                tally->historyRows += r.historyRows;
            } else {
                const lending::ReaderCheck reader = lending::identifyReader(*db, card, today);
                const lending::CopyDecision d = lending::decideCopy(copy->status, lending::Operation::Lend, barcode);
                // Lends only when the reader is accepted and the copy decision is Lend. A lend
                // that still fails counts as refused.
                if (reader.accepted() && d.action == lending::CopyAction::Lend &&
                    lending::lendCopy(*db, barcode, card, *reader.rules, today).lent())
                    ++tally->lent;
                else
                    ++tally->refused;
            }
        } catch (const db::DbError& e) {
            // A database error ends only this step, and the first three messages are kept.
            ++tally->errors;
            if (tally->errorTexts.size() < 3) tally->errorTexts << e.message();
        }
        // Latency in milliseconds is recorded for every step, including refused and failed ones.
        tally->latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
}

// Returns the first column of each row as text, in the statement's order.
QStringList column(db::Database& db, const QString& sql, const QVariantList& binds = {}) {
    QStringList out;
    for (const QVariantList& row : db.select(sql, binds).rows) out << row.value(0).toString();
    return out;
}

}  // namespace

namespace {

// Nearest rank without interpolation, at index floor(p/100·n) clamped to the last. With 50 values,
// p=50 gives index 25 and p=100 gives 49. The input must already be sorted.
double percentileOf(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const size_t k = std::min(sorted.size() - 1, size_t(p / 100.0 * double(sorted.size())));
    return sorted[k];
}

}  // namespace

double DeskRun::percentileMs(double p) const { return percentileOf(latenciesMs, p); }
double DeskRun::laterPercentileMs(double p) const { return percentileOf(laterLatenciesMs, p); }

DeskRun runDesks(const db::ConnectionString& cs, const Size& size, const DeskPlan& plan, const QDate& today) {
    Q_UNUSED(size);
    DeskRun run;
    QString error;
    auto db = db::Database::open(cs, &error);
    if (!db) {
        run.errors = 1;
        run.errorTexts << error;
        return run;
    }
    // A quarter of the steps as own copies, at least two: 100 steps give 25, so 32 desks and 64
    // shared copies need 864 shelf copies.
    const int ownPerDesk = qMax(2, plan.stepsPerDesk / 4);
    // Numbers of our own in the statements, not values.
    const int copiesNeeded = plan.sharedCopies + plan.desks * ownPerDesk;
    const QStringList shelf = column(
        *db, QStringLiteral("select top %1 tmh from scxx where zt='馆藏' order by scxx.tmh").arg(copiesNeeded));
    const QStringList readers = column(
        *db,
        QStringLiteral("select top %1 dzzh from reader where zt='有效' and qkje=0 and yxq>? order by reader.dzzh")
            .arg(plan.desks * 4),
        {today});
    // Row counts before the run, the baseline for lostRows.
    const int lt0 = db->scalar(QStringLiteral("select count(*) from lt")).toInt();
    const int ltjl0 = db->scalar(QStringLiteral("select count(*) from ltjl")).toInt();

    // The first sharedCopies barcodes are common to all desks, and the rest are cut into disjoint
    // slices of ownPerDesk. A shorter shelf leaves the last slices short or empty.
    QStringList shared = shelf.mid(0, plan.sharedCopies);
    std::vector<QStringList> own(size_t(plan.desks));
    for (int d = 0; d < plan.desks; ++d) own[size_t(d)] = shelf.mid(plan.sharedCopies + d * ownPerDesk, ownPerDesk);
    const QStringList deskReaders = readers.mid(0, qMax(1, plan.desks * 4));

    // Sized before any thread starts, so each &tallies[d] stays valid. The threads get copies of
    // the lists.
    std::vector<DeskTally> tallies(size_t(plan.desks));
    std::vector<std::thread> threads;
    QElapsedTimer wall;
    wall.start();
    for (int d = 0; d < plan.desks; ++d)
        threads.emplace_back(runDesk, cs, d, plan, own[size_t(d)], shared, deskReaders, today, &tallies[size_t(d)]);
    for (std::thread& t : threads) t.join();
    // Spans from the first thread's start to the last join, including each desk opening its
    // connection.
    run.seconds = double(wall.nsecsElapsed()) / 1e9;

    int historyRows = 0;
    for (const DeskTally& t : tallies) {
        run.lent += t.lent;
        run.returned += t.returned;
        run.refused += t.refused;
        run.errors += t.errors;
        historyRows += t.historyRows;
        for (const QString& e : t.errorTexts)
            if (run.errorTexts.size() < 5) run.errorTexts << e;
        run.latenciesMs.insert(run.latenciesMs.end(), t.latencies.begin(), t.latencies.end());
        // Drops each desk's first step.
        if (!t.latencies.empty())
            run.laterLatenciesMs.insert(run.laterLatenciesMs.end(), t.latencies.begin() + 1, t.latencies.end());
    }
    std::sort(run.latenciesMs.begin(), run.latenciesMs.end());
    std::sort(run.laterLatenciesMs.begin(), run.laterLatenciesMs.end());
    // Counted from the latencies, so a desk that could not connect adds errors but no steps.
    run.steps = int(run.latenciesMs.size());

    // These checks run over whole tables, not only the copies the desks touched.
    run.doubleLoans =
        db->scalar(QStringLiteral("select count(*) from (select tmh from lt group by tmh having count(*)>1) d")).toInt();
    const int lt1 = db->scalar(QStringLiteral("select count(*) from lt")).toInt();
    const int ltjl1 = db->scalar(QStringLiteral("select count(*) from ltjl")).toInt();
    // Expected counts are each start count plus what the desks reported. With lt0 = 100, 40 lent
    // and 10 returned, lt1 = 129 gives 1. A surplus counts as well as a shortage.
    run.lostRows = qAbs(lt1 - (lt0 + run.lent - run.returned)) + qAbs(ltjl1 - (ltjl0 + historyRows));
    // Counted both ways: loan rows whose copy is not 借出, and 借出 copies without a loan row.
    run.inconsistentCopies =
        db->scalar(QStringLiteral("select count(*) from lt join scxx on scxx.tmh=lt.tmh where scxx.zt<>'借出'")).toInt() +
        db->scalar(QStringLiteral("select count(*) from scxx where zt='借出' and not exists "
                                  "(select 1 from lt where lt.tmh=scxx.tmh)"))
            .toInt();
    return run;
}

}  // namespace folium::bigdb
