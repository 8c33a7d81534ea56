// The desks, searches, lists and statistics on the big library, both databases.
//   scripts/pg-test-server.sh start /tmp/pg-big
//   FOLIUM_PG_DIR=/tmp/pg-big build/bench/bigdb_generate big        # once: minutes
//   FOLIUM_PG_DIR=/tmp/pg-big build/bench/bigdb_bench
//   scripts/pg-test-server.sh stop /tmp/pg-big
// FOLIUM_BIGDB_SIZE=small|medium|big picks the library (big by default); a
// library not made yet is made on first use. Each benchmark reports the median
// and the 99th percentile of one operation (p50_ms, p99_ms).
#include "bench/bigdb/big_database.h"
#include "bench/bigdb/desks.h"

#include "circulation/lending/fines.h"
#include "circulation/lending/loans.h"
#include "circulation/lending/reader_check.h"
#include "circulation/lending/reservations.h"
#include "circulation/lending/routines.h"
#include "circulation/lending/startup_cleanup.h"
#include "common/catalogue/book_search.h"
#include "circulation/queries/card_queries.h"
#include "circulation/queries/circulation_stats.h"
#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/catalog_save/save_command.h"
#include "cataloguing/editor/duplicate_search.h"
#include "common/db/search/column_width.h"
#include "common/db/guard/recordset.h"
#include "common/db/database.h"
#include "common/db/guard/procedures.h"
#include "common/db/search/paged_rows.h"
#include "common/db/requests.h"
#include "common/db/search/text_search.h"
#include "search/catalogue/catalogue_search.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <map>
#include <memory>

using namespace folium;
using db::testing::Backend;

namespace {

struct Opened {
    db::ConnectionString cs;
    std::unique_ptr<db::Database> db;
};

// One connection per database kind for the whole run (not closed at exit: Qt's
// drivers are gone by then).
db::Database* library(benchmark::State& state, Backend backend, db::ConnectionString* cs = nullptr) {
    static auto* opened = new std::map<Backend, Opened>;
    Opened& o = (*opened)[backend];
    if (!o.db) {
        QString error;
        if (!bigdb::keptDatabase(backend, bigdb::sizeFromEnvironment(), &o.cs, &error) || !(o.db = db::Database::open(o.cs, &error))) {
            state.SkipWithError(error.toStdString().c_str());
            return nullptr;
        }
        lending::registerLendingRoutines(db::ProcedureRegistry::instance());
        circ::registerCirculationQueryRoutines(db::ProcedureRegistry::instance());
    }
    if (cs) *cs = o.cs;
    return o.db.get();
}

// Times each call of `step` and reports the median and 99th percentile.
template <typename Step>
void timed(benchmark::State& state, Step step) {
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        step(i++);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
}

const QDate kToday = QDate::currentDate();

QStringList column(db::Database& db, const QString& sql, const QVariantList& binds = {}) {
    QStringList out;
    for (const QVariantList& row : db.select(sql, binds).rows) out << row.value(0).toString();
    return out;
}

// Readers the desk serves (valid card, no arrears) and copies on the shelf, from a
// point past the first ones whatever the library's size (a fixed card or barcode
// would be past the end of the small library's), and only as many as are kept.
QStringList goodReaders(db::Database& db) {
    return column(db, QStringLiteral("select top 2000 dzzh from reader where zt='有效' and qkje=0 and yxq>? and dzzh>=? "
                                     "order by reader.dzzh"),
                  {kToday, bigdb::cardOf(bigdb::sizeFromEnvironment().readers / 200 + 1)});
}
QStringList shelfCopies(db::Database& db) {
    return column(db, QStringLiteral("select top 4000 tmh from scxx where zt='馆藏' and tmh>=? order by scxx.tmh"),
                  {bigdb::barcodeOf(bigdb::sizeFromEnvironment().copies / 30 + 1)});
}

// The rows a benchmark steps through; it is skipped, not divided by zero, when
// the library holds none.
bool have(benchmark::State& state, const QStringList& rows, const char* what) {
    if (!rows.isEmpty()) return true;
    state.SkipWithError(what);
    return false;
}

void ReaderCheck(benchmark::State& state, Backend backend) {
    db::Database* db = library(state, backend);
    if (!db) return;
    const QStringList cards = column(*db, QStringLiteral("select top 5000 dzzh from reader where dzzh>=? order by reader.dzzh"),
                                     {bigdb::cardOf(bigdb::sizeFromEnvironment().readers / 40 + 1)});
    if (!have(state, cards, "no readers")) return;
    timed(state, [&](int i) { benchmark::DoNotOptimize(lending::identifyReader(*db, cards[i % cards.size()], kToday)); });
}

// The desk's loan: reader check, copy look-up, the loan; then its return.
// pairs_per_s is by the wall clock (what a desk sees), not the thread's CPU time;
// requests_per_loan / requests_per_return count what went to the database
// (db::requestsSent(): one round trip each on PostgreSQL). syncedAtCheckpoints runs
// SQLite as it was set before a commit was synced to disk (synchronous=normal: the
// write-ahead log synced only at checkpoints), beside the programs' own setting.
void LoanAndReturn(benchmark::State& state, Backend backend, bool syncedAtCheckpoints = false) {
    db::Database* db = library(state, backend);
    if (!db) return;
    const QStringList readers = goodReaders(*db), copies = shelfCopies(*db);
    if (!have(state, readers, "no readers to lend to") || !have(state, copies, "no copies on the shelf")) return;
    if (syncedAtCheckpoints) db->exec(QStringLiteral("pragma synchronous=normal"));
    std::vector<double> loan, back;
    qint64 loanRequests = 0, returnRequests = 0;
    int i = 0;
    QElapsedTimer wall;
    wall.start();
    for (auto _ : state) {
        const QString card = readers[(i / 3) % readers.size()], barcode = copies[i % copies.size()];
        ++i;
        QElapsedTimer t;
        t.start();
        const qint64 before = db::requestsSent();
        const lending::ReaderCheck r = lending::identifyReader(*db, card, kToday);
        const auto copy = lending::lookupCopy(*db, barcode);
        if (r.accepted() && copy && copy->status == lending::kOnShelf)
            lending::lendCopy(*db, barcode, card, *r.rules, kToday);
        loan.push_back(double(t.nsecsElapsed()) / 1e6);
        const qint64 between = db::requestsSent();
        t.restart();
        benchmark::DoNotOptimize(lending::lookupCopy(*db, barcode));
        lending::returnCopy(*db, barcode, kToday);
        back.push_back(double(t.nsecsElapsed()) / 1e6);
        loanRequests += between - before;
        returnRequests += db::requestsSent() - between;
    }
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    if (syncedAtCheckpoints) db->exec(QStringLiteral("pragma synchronous=full"));  // as Database::open sets it
    // The history rows written here are taken out again so the library stays as made.
    db->execute(QStringLiteral("delete from ltjl where hsrq=? and id>?"),
                {kToday, db->scalar(QStringLiteral("select max(id) from ltjl")).toLongLong() - i});
    for (auto* v : {&loan, &back}) std::sort(v->begin(), v->end());
    if (loan.empty()) return;
    auto pct = [](const std::vector<double>& v, double p) { return v[std::min(v.size() - 1, size_t(double(v.size()) * p))]; };
    state.counters["loan_p50_ms"] = pct(loan, 0.5);
    state.counters["loan_p99_ms"] = pct(loan, 0.99);
    state.counters["return_p50_ms"] = pct(back, 0.5);
    state.counters["return_p99_ms"] = pct(back, 0.99);
    state.counters["pairs_per_s"] = double(i) / seconds;
    state.counters["requests_per_loan"] = double(loanRequests) / double(i);
    state.counters["requests_per_return"] = double(returnRequests) / double(i);
}

void Renewal(benchmark::State& state, Backend backend) {
    db::Database* db = library(state, backend);
    if (!db) return;
    const db::ResultTable loans = db->select(QStringLiteral("select top 2000 tmh,dzzh from lt order by tmh"));
    if (loans.rowCount() == 0) return state.SkipWithError("no loans");
    lending::LendingRules rules;
    rules.maxRenewals = 30000;
    rules.loanDays = 30;
    db::Transaction tx(*db);  // undone afterwards: the loans stay as made
    timed(state, [&](int i) {
        const int r = i % loans.rowCount();
        lending::renewCopy(*db, loans.value(r, 0).toString(), loans.value(r, 1).toString(), rules, kToday);
    });
    tx.rollback();
}

void FineAndPayment(benchmark::State& state, Backend backend) {
    db::Database* db = library(state, backend);
    if (!db) return;
    const QStringList readers = goodReaders(*db), copies = shelfCopies(*db);
    if (!have(state, readers, "no readers to fine") || !have(state, copies, "no copies on the shelf")) return;
    db::Transaction tx(*db);
    timed(state, [&](int i) {
        const QString card = readers[i % readers.size()], barcode = copies[i % copies.size()];
        const auto reader = lending::readerForFine(*db, card);
        lending::copyForFine(*db, barcode);
        const Money arrears = reader && reader->arrears ? *reader->arrears : Money();
        lending::chargeFine(*db, {barcode, card, lending::kFineOverdue, QStringLiteral("1.50"), QStringLiteral("0"),
                                  arrears, reader ? reader->status : QString(), kToday});
        const auto after = lending::readerForFine(*db, card);
        const Money owed = after && after->arrears ? *after->arrears : Money();
        lending::payArrears(*db, {card, owed.toString(), owed.toString(), owed, after ? after->status : QString(), kToday});
    });
    tx.rollback();
}

void ReservationCheck(benchmark::State& state, Backend backend) {
    db::Database* db = library(state, backend);
    if (!db) return;
    const db::ResultTable rows = db->select(QStringLiteral("select dzzh,tmh from tsyj order by id"));
    if (rows.rowCount() == 0) return state.SkipWithError("no reservations");
    timed(state, [&](int i) {
        const int r = i % rows.rowCount();
        benchmark::DoNotOptimize(lending::lookupReserveReader(*db, rows.value(r, 0).toString()));
        benchmark::DoNotOptimize(lending::readReservations(*db, rows.value(r, 0).toString()));
        benchmark::DoNotOptimize(lending::lookupReservationCopy(*db, rows.value(r, 1).toString()));
        benchmark::DoNotOptimize(lending::firstReserverName(*db, rows.value(r, 1).toString()));
    });
}

// The circulation program's start-up clean-up, each round undone: the duplicated
// loans alone, or `whole` with the expired reservations (the kept library's first
// start, which deletes every reservation expired since it was made, 3,000 on the big
// library: a start after it finds only those expired since). `before`: the
// duplicated loans found as they were, every current loan's barcode counted.
void StartupCleanup(benchmark::State& state, Backend backend, bool whole, bool before) {
    db::Database* db = library(state, backend);
    if (!db) return;
    timed(state, [&](int) {
        db::Transaction tx(*db);
        if (before)
            benchmark::DoNotOptimize(
                db->select(QStringLiteral("select tmh from lt group by tmh having count(tmh)>1 order by tmh")));
        else
            lending::clearDuplicatedLoans(*db);
        if (whole) lending::clearExpiredReservations(*db);
        tx.rollback();
    });
}

// `before`: without the index's look-up among the next keys.
void BookSearch(benchmark::State& state, Backend backend, catalogue::SearchOption option, bool before) {
    db::Database* db = library(state, backend);
    if (!db) return;
    QStringList texts;
    switch (option) {
    case catalogue::SearchOption::Title: texts = {QStringLiteral("历史文学"), QStringLiteral("程序设计"), QStringLiteral("红楼梦")}; break;
    case catalogue::SearchOption::Author: texts = {QStringLiteral("王伟"), QStringLiteral("张芳"), QStringLiteral("欧阳")}; break;
    case catalogue::SearchOption::Isbn: texts = {QStringLiteral("978-7-223-00123-3"), QStringLiteral("978-7-667-04567-7")}; break;  // whole ISBNs
    default: texts = {bigdb::barcodeOf(123456), bigdb::barcodeOf(77), QStringLiteral("9999999")}; break;
    }
    timed(state, [&](int i) {
        // The window's first screen of titles (the rest comes in behind it).
        db::KeyOrderSearch s = catalogue::titleSearch(db->kind(), option, texts[i % texts.size()]);
        if (before) s.rangeRows = 0;
        const db::ResultTable t = db::keyOrderPage(*db, s, {}, db::PagedRows::kFirstPage);
        if (t.rowCount() > 0) benchmark::DoNotOptimize(catalogue::copiesOf(*db, t.value(0, 5).toString()));
    });
}

void ReaderCardLists(benchmark::State& state, Backend backend) {
    db::Database* db = library(state, backend);
    if (!db) return;
    const QStringList cards = column(*db, QStringLiteral("select distinct top 2000 dzzh from lt order by dzzh"));
    if (!have(state, cards, "no loans")) return;
    timed(state, [&](int i) { benchmark::DoNotOptimize(circ::readerLoans(*db, cards[i % cards.size()], kToday)); });
}

void ReaderPicker(benchmark::State& state, Backend backend, circ::ReaderField field) {
    db::Database* db = library(state, backend);
    if (!db) return;
    const QStringList texts = field == circ::ReaderField::Card   ? QStringList{QStringLiteral("00123"), QStringLiteral("99")}
                              : field == circ::ReaderField::Name ? QStringList{QStringLiteral("王伟"), QStringLiteral("李")}
                                                                 : QStringList{QStringLiteral("单位07"), QStringLiteral("单位4")};
    timed(state, [&](int i) { benchmark::DoNotOptimize(circ::searchReaders(*db, field, texts[i % texts.size()])); });
}

void FirstReaders(benchmark::State& state, Backend backend) {
    db::Database* db = library(state, backend);
    if (!db) return;
    timed(state, [&](int) { benchmark::DoNotOptimize(circ::firstReaders(*db)); });
}

void Statistics(benchmark::State& state, Backend backend, int days) {
    db::Database* db = library(state, backend);
    if (!db) return;
    timed(state, [&](int) {
        benchmark::DoNotOptimize(db::ProcedureRegistry::instance().call(
            *db, QStringLiteral("sel_lttj"),
            {{QStringLiteral("rq1"), kToday.addDays(-days - 400)},
             {QStringLiteral("rq2"), kToday.addDays(-400)},
             {QStringLiteral("dzlx"), QStringLiteral("%")}}));
    });
}

// The statistics up to today, after the desks' writes of today (LoanAndReturn): the
// first run counts the days they marked again (`first_ms`), the others read the summary.
void StatisticsToToday(benchmark::State& state, Backend backend, int days) {
    db::Database* db = library(state, backend);
    if (!db) return;
    double first = -1;
    timed(state, [&](int) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(db::ProcedureRegistry::instance().call(
            *db, QStringLiteral("sel_lttj"),
            {{QStringLiteral("rq1"), kToday.addDays(-days + 1)},
             {QStringLiteral("rq2"), kToday},
             {QStringLiteral("dzlx"), QStringLiteral("%")}}));
        if (first < 0) first = double(t.nsecsElapsed()) / 1e6;
    });
    state.counters["first_ms"] = first;
}

// A new title with two copies, saved as the editor saves it: the control number
// and the call number's sequence number drawn under their locks, the row, the
// copies. The titles and copies written here are taken out again afterwards.
marc::MarcFieldTable newTitle(int i) {
    const QList<QStringList> subs = {
        {"001", "", "0"}, {"010", "a", QStringLiteral("978-7-5000-%1-9").arg(i % 10000, 4, 10, QLatin1Char('0'))},
        {"010", "d", "CNY25.50"}, {"101", "a", ""}, {"200", "a", QStringLiteral("新编数据库原理%1").arg(i)},
        {"200", "f", QStringLiteral("张三著")}, {"210", "a", QStringLiteral("北京")},
        {"210", "c", QStringLiteral("清华大学出版社")}, {"210", "d", "2024"}, {"690", "a", "TP311"},
        {"801", "a", "CN"}, {"801", "c", "2024-03-15"}};
    std::vector<marc::MarcRow> rows;
    for (const QStringList& sub : subs) {
        marc::MarcRow r;
        r.tag = sub[0];
        r.code = sub[1];
        r.data = sub[2];
        r.indicators = marc::isControlTag(r.tag) ? QString() : QStringLiteral("  ");
        r.mandatory = QStringLiteral("0");
        rows.push_back(r);
    }
    marc::MarcFieldTable t;
    t.setRows(std::move(rows));
    return t;
}

void CatalogueSave(benchmark::State& state, Backend backend) {
    db::Database* db = library(state, backend);
    if (!db) return;
    catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
    const int operatorId = db->scalar(QStringLiteral("select min(id) from \"user\"")).toInt();
    cat::CatalogueSession session;
    session.operatorName = QStringLiteral("编目员");
    session.userId = qint16(operatorId);
    session.barcodeLen = 7;
    session.barcodeStep = 1;
    const QString firstBarcode = QStringLiteral("9000000");  // beyond the generated copies
    const QString lastKzh = db->scalar(QStringLiteral("select max(cast(kzh as int)) from sm")).toString();
    int i = 0, saved = 0;
    timed(state, [&](int) {
        marc::MarcFieldTable record = newTitle(i);
        marc::Leader leader;
        db::Recordset copies = db::Recordset::open(*db, QStringLiteral("select kzh,tmh,jc,cz,jg,tj,czy,rkrq,zt from scxx where kzh=?"),
                                                   {QStringLiteral("0")}, QStringLiteral("scxx"), {QStringLiteral("tmh")});
        catsave::SaveRequest request;
        request.fromCatalogue = true;
        request.editState = QStringLiteral("xs");
        request.newBarcodes = {{QStringLiteral("0"), QString()}};
        for (int c = 0; c < 2; ++c) {
            const QString barcode = bigdb::barcodeOf(9000000 + 2 * i + c);
            copies.addNew({{"kzh", QStringLiteral("0")}, {"tmh", barcode}, {"jc", ""}, {"cz", QStringLiteral("基本书库")},
                           {"jg", Money::fromCents(2550).toDbValue()}, {"tj", Money::fromCents(2550).toDbValue()},
                           {"czy", session.operatorName}, {"rkrq", QDateTime(kToday, QTime(10, 0))},
                           {"zt", QStringLiteral("馆藏")}});
            request.newBarcodes << qMakePair(QString::number(c + 1), barcode);
        }
        ++i;
        if (catsave::SaveCatalogue(*db, session, record, leader, request, copies).stage == catsave::SaveOutcome::Saved)
            ++saved;
    });
    state.counters["saved"] = saved;
    db->execute(QStringLiteral("delete from scxx where tmh>=?"), {firstBarcode});
    db->execute(QStringLiteral("delete from sm where cast(kzh as int)>?"), {lastKzh.toInt()});
}

// The editor's duplicate check in the catalogue (the hit list of sm rows).
void DuplicateSearch(benchmark::State& state, Backend backend, const char* key) {
    db::Database* db = library(state, backend);
    if (!db) return;
    const QString k = QString::fromUtf8(key);
    const QStringList texts = k == QStringLiteral("ISBN")   ? QStringList{QStringLiteral("978-7-223-00123-3"), QStringLiteral("978-7-5000-0001-9")}
                              : k == QStringLiteral("题名") ? QStringList{QStringLiteral("数据库原理"), QStringLiteral("历史文学中国")}
                                                            : QStringList{QStringLiteral("王伟"), QStringLiteral("张三")};
    timed(state, [&](int i) {
        const editor::SearchSql sql = editor::BuildSearchSql(QStringLiteral("sm"), k, texts[i % texts.size()], 100, kToday,
                                                                   db->kind());
        benchmark::DoNotOptimize(db::Recordset::open(*db, sql.sql, sql.binds, QStringLiteral("sm"), {QStringLiteral("kzh")}));
    });
}

// The readers' catalogue search: its first screen (the first page of titles, the
// first title's copies and the first copy's loan, as the window shows them), and
// for comparison the whole hit list read by one statement as the window read it
// before it showed anything (`whole_list`).
struct PublicTerm {
    search::SearchOption option;
    QString term;
};
PublicTerm publicTerm(const char* which) {
    const QString w = QString::fromUtf8(which);
    if (w == QLatin1String("Title")) return {search::SearchOption::Title, QStringLiteral("历史")};
    if (w == QLatin1String("Author")) return {search::SearchOption::Author, QStringLiteral("王")};
    if (w == QLatin1String("FewClass")) return {search::SearchOption::ClassNumber, QStringLiteral("P718")};
    if (w == QLatin1String("ManyClass")) return {search::SearchOption::ClassNumber, QStringLiteral("K8")};
    if (w == QLatin1String("Publisher")) return {search::SearchOption::Publisher, QStringLiteral("书局")};
    if (w == QLatin1String("Series")) return {search::SearchOption::Series, QStringLiteral("丛书")};
    if (w == QLatin1String("OneChar")) return {search::SearchOption::Title, QStringLiteral("龙")};  // in no title
    if (w == QLatin1String("OneCharPublisher")) return {search::SearchOption::Publisher, QStringLiteral("龙")};
    if (w == QLatin1String("OneCharSubject")) return {search::SearchOption::Subject, QStringLiteral("龙")};
    return {search::SearchOption::Isbn, QStringLiteral("978-7-223-00123-3")};  // title 123's ISBN
}

// The first screen's statement as it was before the index was asked for the rows
// among the next keys, and before one character had an index of its own.
db::KeyOrderSearch searchBefore(db::Kind kind, const PublicTerm& t) {
    db::KeyOrderSearch s = search::titleSearch(kind, t.option, t.term, QString::fromUtf8(search::kAllTypes));
    s.rangeRows = 0;
    QString column;
    for (const search::OptionDef& d : search::searchOptions())
        if (d.option == t.option) column = d.column;
    if (t.term.size() == 1 && !column.isEmpty()) {
        // The column read whole, on SQLite its narrow copy.
        const QString pattern = QLatin1Char('%') + t.term + QLatin1Char('%');
        const QString doc = t.option == search::SearchOption::Title || t.option == search::SearchOption::Author
                                ? QStringLiteral("sm_trgm_doc")
                                : QStringLiteral("sm_more_trgm_doc");
        s.indexed = kind == db::Kind::PostgreSQL
                        ? db::SqlCondition{QStringLiteral("a.%1 like ?").arg(column), {pattern}}
                        : db::SqlCondition{QStringLiteral("a.kzh in (select ref from %1 where %2 like ?) and a.%2 like ?")
                                               .arg(doc, column),
                                           {pattern, pattern}};
    }
    return s;
}

void PublicSearch(benchmark::State& state, Backend backend, const char* which, bool before) {
    db::Database* db = library(state, backend);
    if (!db) return;
    const PublicTerm t = publicTerm(which);
    const QString all = QString::fromUtf8(search::kAllTypes);
    const db::KeyOrderSearch s = before ? searchBefore(db->kind(), t) : search::titleSearch(db->kind(), t.option, t.term, all);
    int hits = 0;
    timed(state, [&](int) {
        const db::ResultTable page = db::keyOrderPage(*db, s, {}, db::PagedRows::kFirstPage);
        hits = page.rowCount();
        if (page.rowCount() == 0) return;
        const db::ResultTable copies = search::titleCopies(*db, page.value(0, 5).toString());
        if (copies.rowCount() > 0) benchmark::DoNotOptimize(search::copyLoan(*db, copies.value(0, 0).toString()));
    });
    state.counters["first_screen_rows"] = hits;
}

void PublicSearchBefore(benchmark::State& state, Backend backend, const char* which) {
    PublicSearch(state, backend, which, true);
}

void PublicSearchWholeList(benchmark::State& state, Backend backend, const char* which) {
    db::Database* db = library(state, backend);
    if (!db) return;
    const PublicTerm t = publicTerm(which);
    QString column;
    for (const search::OptionDef& d : search::searchOptions())
        if (d.option == t.option) column = d.column;
    const db::SqlCondition like =
        db::likeCondition(db->kind(), QStringLiteral("sm"), column, QLatin1Char('%') + t.term + QLatin1Char('%'),
                          QStringLiteral("a"));
    int hits = 0;
    timed(state, [&](int) {
        hits = db->select(QStringLiteral("select distinct a.sm,a.csm,a.zzmc,a.cbn,a.flh || '/' || a.zch as ssh,a.kzh,a.ym "
                                         "from sm a,scxx b where b.kzh=a.kzh and b.tmh<>'' and ") +
                              like.sql + QStringLiteral(" order by a.kzh"),
                          like.binds)
                   .rowCount();
    });
    state.counters["whole_list_rows"] = hits;
}

// The longest term a search box takes (its column's width; `over`: one character
// more, which only the engine sees): the public search's first screen and its
// count, the desk's reader search by name and the record editor's duplicate search
// by title. The term is the library's first titles one after another, cut to the width
// (`ShortTitle`: to 8 characters, a term found in no title either, for comparison).
void LongestTerm(benchmark::State& state, Backend backend, const char* which, bool over) {
    db::Database* db = library(state, backend);
    if (!db) return;
    const QString w = QString::fromUtf8(which);
    const QString searched = w == QLatin1String("Subject")     ? QStringLiteral("ztc")
                           : w == QLatin1String("Publisher") ? QStringLiteral("cbs")
                           : w == QLatin1String("ReaderName") ? QStringLiteral("dzxm")
                                                              : QStringLiteral("sm");
    const QString table = w == QLatin1String("ReaderName") ? QStringLiteral("reader") : QStringLiteral("sm");
    const int width = w == QLatin1String("ShortTitle") ? 8 : db::columnWidth(table, searched) + (over ? 1 : 0);
    const QString titles = column(*db, QStringLiteral("select top 200 sm from sm order by kzh")).join(QString());
    QString term;
    while (term.size() < width) term += titles.isEmpty() ? QStringLiteral("历史") : titles;
    term.truncate(width);
    if (w == QLatin1String("ShortTitle")) term[width - 1] = QChar(u'龙');  // in no title
    const QString all = QString::fromUtf8(search::kAllTypes);
    const search::SearchOption option = w == QLatin1String("Subject")     ? search::SearchOption::Subject
                                        : w == QLatin1String("Publisher") ? search::SearchOption::Publisher
                                                                          : search::SearchOption::Title;
    int hits = 0;
    timed(state, [&](int) {
        if (w == QLatin1String("ReaderName")) {
            hits = circ::searchReaders(*db, circ::ReaderField::Name, term).rowCount();
        } else if (w == QLatin1String("DuplicateTitle")) {
            const editor::SearchSql sql =
                editor::BuildSearchSql(QStringLiteral("sm"), QStringLiteral("题名"), term, 100, kToday, db->kind());
            hits = db->select(sql.sql, sql.binds).rowCount();
        } else {
            hits = search::searchTitlePage(*db, option, term, all, {}, db::PagedRows::kFirstPage).rowCount();
            hits += search::countTitles(*db, option, term, all);
        }
    });
    state.counters["term_chars"] = width;
    state.counters["rows"] = hits;
}

// 32 desks on their own connections, each lending and returning its own stream.
void ThirtyTwoDesks(benchmark::State& state, Backend backend) {
    db::ConnectionString cs;
    if (!library(state, backend, &cs)) return;
    for (auto _ : state) {
        const bigdb::DeskRun run = bigdb::runDesks(cs, bigdb::sizeFromEnvironment(), {.desks = 32, .stepsPerDesk = 200}, kToday);
        state.counters["ops_per_s"] = double(run.steps) / run.seconds;
        state.counters["p50_ms"] = run.percentileMs(50);
        state.counters["p99_ms"] = run.percentileMs(99);
        state.counters["p99_after_first_ms"] = run.laterPercentileMs(99);  // without each desk's first step
        state.counters["double_loans"] = run.doubleLoans;
        state.counters["lost_rows"] = run.lostRows;
        state.counters["inconsistent"] = run.inconsistentCopies;
        state.counters["errors"] = run.errors;
    }
}

}  // namespace

#define BOTH(fn)                                                                \
    BENCHMARK_CAPTURE(fn, SQLite, Backend::SQLite)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(fn, PostgreSQL, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)
#define BOTH_OF(fn, label, ...)                                                                    \
    BENCHMARK_CAPTURE(fn, label##_SQLite, Backend::SQLite, __VA_ARGS__)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(fn, label##_PostgreSQL, Backend::PostgreSQL, __VA_ARGS__)->Unit(benchmark::kMillisecond)

BOTH(ReaderCheck);
BOTH(LoanAndReturn);
BENCHMARK_CAPTURE(LoanAndReturn, SQLite_SynchronousNormal, Backend::SQLite, true)->Unit(benchmark::kMillisecond);
BOTH(Renewal);
BOTH(FineAndPayment);
BOTH(ReservationCheck);
BOTH_OF(StartupCleanup, Loans, false, false);
BOTH_OF(StartupCleanup, LoansBefore, false, true);
BOTH_OF(StartupCleanup, Whole, true, false);
BOTH_OF(StartupCleanup, WholeBefore, true, true);
BOTH_OF(BookSearch, Title, catalogue::SearchOption::Title, false);
BOTH_OF(BookSearch, TitleBefore, catalogue::SearchOption::Title, true);
BOTH_OF(BookSearch, Author, catalogue::SearchOption::Author, false);
BOTH_OF(BookSearch, Isbn, catalogue::SearchOption::Isbn, false);
BOTH_OF(BookSearch, Barcode, catalogue::SearchOption::Barcode, false);
BOTH(ReaderCardLists);
BOTH_OF(ReaderPicker, Card, circ::ReaderField::Card);
BOTH_OF(ReaderPicker, Name, circ::ReaderField::Name);
BOTH_OF(ReaderPicker, Unit, circ::ReaderField::Unit);
BOTH(FirstReaders);
BOTH_OF(Statistics, Month, 30);
BOTH_OF(Statistics, Year, 365);
BOTH_OF(StatisticsToToday, Month, 30);
BOTH(CatalogueSave);
BOTH_OF(DuplicateSearch, Isbn, "ISBN");
BOTH_OF(DuplicateSearch, Title, "题名");
BOTH_OF(DuplicateSearch, Author, "著者");
#define PUBLIC(which)                                                                                      \
    BOTH_OF(PublicSearch, which, #which, false);                                                           \
    BOTH_OF(PublicSearchBefore, which, #which);                                                            \
    BOTH_OF(PublicSearchWholeList, which, #which)
PUBLIC(Title);
PUBLIC(Author);
PUBLIC(FewClass);
PUBLIC(ManyClass);
PUBLIC(Isbn);
PUBLIC(Publisher);
PUBLIC(Series);
PUBLIC(OneChar);
PUBLIC(OneCharPublisher);
PUBLIC(OneCharSubject);
#define LONGEST(which)                            \
    BOTH_OF(LongestTerm, which, #which, false); \
    BOTH_OF(LongestTerm, which##Over, #which, true)
LONGEST(Title);
LONGEST(Subject);
LONGEST(Publisher);
LONGEST(ReaderName);
LONGEST(DuplicateTitle);
BOTH_OF(LongestTerm, ShortTitle, "ShortTitle", false);
BENCHMARK_CAPTURE(ThirtyTwoDesks, PostgreSQL, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);
