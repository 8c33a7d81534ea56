// Reading a MARC file into a record list and splitting it into files of 1000
// records, beside yaz-marcdump doing the same on the same file in the same
// run (yaz-marcdump -n reads it, yaz-marcdump -s PREFIX -C 1000 splits it).
//
//   build/bench/marcfile_bench INPUT.iso OUTDIR [benchmark flags]
//
// make-input.sh builds a file of 102,000 CNMARC records in GBK. OUTDIR
// receives ours (out*.ISO) and yaz-marcdump's (yaz*) split files. Each
// benchmark reports records per second ("records").

#include "marcbatch/marcfile/record_copy.h"
#include "marcbatch/marcfile/record_list_file.h"
#include "marcbatch/marcfile/record_scanner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace folium::marcbatch;

namespace {

QString gInput, gOutDir;
qint64 gRecords = 0;

void ReadRecordList(benchmark::State& state) {
    for (auto _ : state) {
        const MarcFileContents c = readMarcFile(gInput);
        benchmark::DoNotOptimize(c.records.size());
        gRecords = c.records.size();
    }
    state.counters["records"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsIterationInvariantRate);
}

void SplitBy1000(benchmark::State& state) {
    for (auto _ : state) {
        RecordCopy copy(QDir(gOutDir).filePath("out.ISO"), [] { return 1000; });
        copy.begin();
        QFile in(gInput);
        if (!in.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the input");
            return;
        }
        while (!in.atEnd()) copy.feed(in.read(1 << 20));
        copy.endOfInput();
        copy.finish();
    }
    state.counters["records"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsIterationInvariantRate);
}

void runYaz(benchmark::State& state, const QStringList& args) {
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start("yaz-marcdump", args);
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("yaz-marcdump failed (Debian package yaz)");
            return;
        }
    }
    state.counters["records"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsIterationInvariantRate);
}

void YazRead(benchmark::State& state) { runYaz(state, {"-n", gInput}); }
void YazSplitBy1000(benchmark::State& state) {
    runYaz(state, {"-s", QDir(gOutDir).filePath("yaz"), "-C", "1000", "-o", "marc", gInput});
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s INPUT.iso OUTDIR [benchmark flags]\n", argv[0]);
        return 2;
    }
    gInput = QString::fromLocal8Bit(argv[1]);
    gOutDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(gOutDir);
    gRecords = readMarcFile(gInput).records.size();
    benchmark::RegisterBenchmark("ReadRecordList", ReadRecordList)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("YazRead", YazRead)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("SplitBy1000", SplitBy1000)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("YazSplitBy1000", YazSplitBy1000)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nrecords in the file: %lld\n", static_cast<long long>(gRecords));
    benchmark::Shutdown();
    return 0;
}
