// Retrieving 1,000 records from a local Z39.50 server as the MARC tools'
// online search does, beside the same fetch through YAZ's ZOOM C interface,
// in one run:
//   BM_OnlineFetch1000     the search's engine: fetch, and each record made a
//                          pending pool row of the hit list (SQLite)
//   BM_OnlineWindow1000    the whole window's search: the fetch off its thread,
//                          the rows and the hit grid drawn as they come
//   BM_ZoomC1000           the same records through ZOOM C alone

#include "marcbatch/online/online_fetch.h"
#include "marcbatch/pool/marc_to_row.h"
#include "marcbatch/quillset/frm_mrcedit.h"

#include "common/db/guard/recordset.h"
#include "common/db/testing/test_database.h"
#include "zoom/tests/server_process.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <benchmark/benchmark.h>
#include <yaz/zoom.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace folium;

// Each benchmark asks for and expects exactly this many records. A count that differs from it
// marks the run as skipped.
constexpr int kRecords = 1000;

// All three benchmarks share one server, started on the first call. Its error is re-checked on
// every call, and any error ends the run with status 1.
zoom::test::ZtestServer& server() {
    static zoom::test::ZtestServer s;
    if (!s.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
        std::exit(1);
    }
    return s;
}

// QApplication keeps references to argc and argv for its whole life, so both are static. The
// application is never deleted and lives until the process exits.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "online_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        // The offscreen platform is chosen only when the environment does not already name one.
        // This lets the window benchmark build widgets without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

// This creates a seeded SQLite test database. On failure it marks the benchmark skipped and
// returns null, and the callers then return before their timing loop.
std::unique_ptr<db::testing::TestDatabase> makeDatabase(benchmark::State& state) {
    ensureApplication();
    QString error;
    auto t = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Seeded, &error);
    if (!t) state.SkipWithError(error.toStdString().c_str());
    return t;
}

void BM_OnlineFetch1000(benchmark::State& state) {
    auto t = makeDatabase(state);
    if (!t) return;
    marcbatch::FetchRequest request;
    request.server.host = "127.0.0.1";
    request.server.port = QString::number(server().port());
    request.server.database = "Default";
    request.key = QStringLiteral("题名");
    request.term = QString::number(kRecords);  // the test server finds as many records as the term says
    request.count = kRecords;
    for (auto _ : state) {
        // "top 0" opens an empty recordset that still has the tsm columns, keyed on id. A new one
        // is opened each iteration, so the row count starts from zero every time.
        auto hits = db::Recordset::open(t->db(), QStringLiteral("select top 0 * from tsm"), {}, QStringLiteral("tsm"),
                                        {QStringLiteral("id")});
        // For each delivered record, the callback appends a pending row and MarcToRow fills it.
        // The two int arguments are ignored.
        const auto r = marcbatch::OnlineFetch(request, [&](int, int, const QString& record) {
            hits.addNew();
            marcbatch::MarcToRow(record, hits, QStringLiteral("王"));
        });
        // The run is skipped if a notice came back or the row count is not exactly kRecords; for
        // example, 999 rows skips it.
        if (r.notice || hits.recordCount() != kRecords) state.SkipWithError("the fetch did not deliver every record");
        benchmark::DoNotOptimize(hits.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_OnlineFetch1000)->Unit(benchmark::kMillisecond);

void BM_OnlineWindow1000(benchmark::State& state) {
    auto t = makeDatabase(state);
    if (!t) return;
    // The form finds its server in marc_server, so a row pointing at the local test server is
    // inserted first. The port is stored as text.
    t->db().execute(QStringLiteral("insert into marc_server (mc,ip,port,sjk,usr,pass) values (?,?,?,?,?,?)"),
                    {QStringLiteral("本地"), "127.0.0.1", QString::number(server().port()), "Default", "", ""});
    quillset::QuillsetSession session;
    session.operatorName = QStringLiteral("王");
    quillset::frm_MrcEdit form(session, t->db());
    form.zRnt = kRecords;
    form.CmbTj->setCurrentText(QStringLiteral("题名"));
    for (auto _ : state) {
        // The term is set again each iteration, and CmdCc_Click runs the search. The hit count is
        // read as soon as the call returns.
        form.TxtTj->setText(QString::number(kRecords));
        form.CmdCc_Click();
        if (form.hits().recordCount() != kRecords) state.SkipWithError("the search did not deliver every record");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_OnlineWindow1000)->Unit(benchmark::kMillisecond);

void BM_ZoomC1000(benchmark::State& state) {
    const QByteArray host = QStringLiteral("127.0.0.1:%1").arg(server().port()).toLatin1();
    // The term is quoted here, giving @attr 1=4 "1000", whereas the other file's query leaves it
    // bare.
    const QByteArray query = "@attr 1=4 \"" + QByteArray::number(kRecords) + "\"";
    for (auto _ : state) {
        ZOOM_options options = ZOOM_options_create();
        ZOOM_options_set(options, "preferredRecordSyntax", "USMARC");
        ZOOM_options_set(options, "elementSetName", "F");
        // The database name matches the "Default" that the other two benchmarks request.
        ZOOM_options_set(options, "databaseName", "Default");
        ZOOM_options_set(options, "charset", "GBK");
        ZOOM_connection c = ZOOM_connection_create(options);
        ZOOM_connection_connect(c, host.constData(), 0);
        ZOOM_resultset r = ZOOM_connection_search_pqf(c, query.constData());
        // The count is built from kRecords, so it follows the constant.
        ZOOM_resultset_option_set(r, "count", QByteArray::number(kRecords).constData());
        const size_t size = ZOOM_resultset_size(r);
        qint64 bytes = 0;
        for (size_t i = 0; i < size && i < size_t(kRecords); ++i) {
            int length = 0;
            ZOOM_record_get(ZOOM_resultset_record(r, i), "raw", &length);
            bytes += length;
        }
        benchmark::DoNotOptimize(bytes);
        // Errors are checked once, after all the reads. A failure skips the benchmark, and the
        // loop stops at its next check.
        if (ZOOM_connection_errcode(c) != 0) state.SkipWithError(ZOOM_connection_errmsg(c));
        ZOOM_resultset_destroy(r);
        ZOOM_connection_destroy(c);
        ZOOM_options_destroy(options);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ZoomC1000)->Unit(benchmark::kMillisecond);

}  // namespace
