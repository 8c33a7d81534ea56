// Fetching 1,000 records from a local Z39.50 server through quelo, beside the
// same fetch through YAZ's ZOOM C interface directly, in one run.

#include "zoom/tests/server_process.h"

#include "zoom/quelo.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <yaz/zoom.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace folium::zoom;

// Each iteration asks for this many records and is credited with this many items. The read loop
// also stops here, so a server that reports more hits still costs at most 1000 record reads.
constexpr int kRecords = 1000;
// The test server reports as many hits as a numeric term says.
constexpr const char* kQuery = "@attr 1=4 1000";

// The server, started on first use and stopped by its process id at exit.
struct Server {
    // The directory holding the server's log and output files. It lives as long as the
    // function-local static Server.
    QTemporaryDir dir;
    test::ServerProcess process;
    // Members initialise in declaration order, so the port is picked before the constructor body
    // passes it to process.start. It is passed twice: inside the listen address and as its own
    // argument.
    quint16 port = test::freePort();
    Server() {
        QString error;
        if (!process.start("yaz-ztest",
                           {"-T", "-l", dir.filePath("ztest.log"),
                            QStringLiteral("tcp:127.0.0.1:%1").arg(port)},
                           dir.path(), dir.filePath("ztest.out"), port, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(1);
        }
    }
};

// The server starts lazily on the first call from either benchmark, and both benchmarks then use
// that same process. C++ initialises the static only once.
Server& server() {
    static Server s;
    return s;
}

void BM_QueloFetch1000(benchmark::State& state) {
    const quint16 port = server().port;
    // Each iteration opens a new connection and runs a new search, so the timing covers the
    // connect, the search and the retrieval.
    for (auto _ : state) {
        auto connection = Factory().CreateZoomConnection("127.0.0.1", port);
        connection->SetOption("preferredRecordSyntax", "USMARC");
        connection->SetOption("elementSetName", "F");
        auto set = connection->Search(Factory().CreateZoomQuery(kQuery));
        set->SetOption("count", kRecords);
        const qint32 size = set->GetSize();
        qint64 chars = 0;
        for (qint32 i = 0; i < size && i < kRecords; ++i)
            chars += set->GetRecord(i)->RawData().toString().size();
        // Marking the sum as used keeps the compiler from dropping the record reads.
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_QueloFetch1000)->Unit(benchmark::kMillisecond);

void BM_ZoomCFetch1000(benchmark::State& state) {
    const QByteArray host = QStringLiteral("127.0.0.1:%1").arg(server().port).toLatin1();
    for (auto _ : state) {
        ZOOM_options options = ZOOM_options_create();
        ZOOM_options_set(options, "preferredRecordSyntax", "USMARC");
        ZOOM_options_set(options, "elementSetName", "F");
        ZOOM_connection c = ZOOM_connection_create(options);
        // The port travels in the host string, so the separate port argument is 0.
        ZOOM_connection_connect(c, host.constData(), 0);
        ZOOM_resultset r = ZOOM_connection_search_pqf(c, kQuery);
        // This literal must stay equal to kRecords; unlike the request count, it does not follow
        // the constant.
        ZOOM_resultset_option_set(r, "count", "1000");
        const size_t size = ZOOM_resultset_size(r);
        qint64 bytes = 0;
        for (size_t i = 0; i < size && i < size_t(kRecords); ++i) {
            int length = 0;
            // With "raw", the call sets length; only the length is summed and the returned data is
            // ignored.
            ZOOM_record_get(ZOOM_resultset_record(r, i), "raw", &length);
            bytes += length;
        }
        benchmark::DoNotOptimize(bytes);
        // The error is checked once, after all reads. A failure marks the benchmark skipped, and
        // the loop ends at its next check.
        if (ZOOM_connection_errcode(c) != 0) state.SkipWithError(ZOOM_connection_errmsg(c));
        // Destruction runs in reverse order of creation: the result set first, then the
        // connection, then the options it was built from.
        ZOOM_resultset_destroy(r);
        ZOOM_connection_destroy(c);
        ZOOM_options_destroy(options);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ZoomCFetch1000)->Unit(benchmark::kMillisecond);

}  // namespace
