// Reads every record of an ISO 2709 file into the MARC field table and writes
// it back, beside yaz-marcdump reading and writing the same file.
//
//   build/bench/marc_roundtrip_bench INPUT.iso OUTPUT.iso [benchmark flags]
//
// OUTPUT.iso receives our records, OUTPUT.iso.yaz those of yaz-marcdump, so
// the two can be compared. Both report records per second ("records").
// make-input.sh builds a file of 100,000 records from the Debian samples.

#include "marc/field_table.h"
#include "marc/record_file.h"

#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace folium::marc;

namespace {

QString gInput, gOutput;
int gRecords = 0;

// Like yaz-marcdump: one pass through the file, each record written as it
// is made. The file is mapped, not copied, and each record is found just
// before it is read, so its bytes are still in the cache when it is taken apart.
void FieldTableRoundTrip(benchmark::State& state) {
    int refused = 0;
    for (auto _ : state) {
        QFile in(gInput), out(gOutput);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("cannot open the input or output file");
            return;
        }
        const uchar* mapped = in.map(0, in.size());
        if (!mapped) {
            state.SkipWithError("cannot map the input file");
            return;
        }
        const QByteArrayView file(reinterpret_cast<const char*>(mapped), in.size());
        refused = 0;
        MarcFieldTable table;
        Leader leader;
        for (qsizetype from = 0; from < file.size();) {
            qsizetype end = file.indexOf(kRecordTerminator, from);
            end = end < 0 ? file.size() : end + 1;
            if (!table.loadMarcBytes(file.sliced(from, end - from), leader).isEmpty())
                ++refused;
            else
                out.write(table.makeMarcRecordBytes(leader));
            from = end;
        }
    }
    state.counters["records"] = benchmark::Counter(double(gRecords) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["refused"] = refused;
}

void YazMarcdump(benchmark::State& state) {
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(gOutput + ".yaz");
        p.start("yaz-marcdump", {"-i", "marc", "-o", "marc", gInput});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("yaz-marcdump failed (Debian package yaz)");
            return;
        }
    }
    state.counters["records"] = benchmark::Counter(double(gRecords) * state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT.iso OUTPUT.iso [benchmark flags]\n", argv[0]);
        return 2;
    }
    gInput = QString::fromLocal8Bit(argv[1]);
    gOutput = QString::fromLocal8Bit(argv[2]);
    QFile in(gInput);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const uchar* mapped = in.map(0, in.size());
    if (!mapped) {
        std::fprintf(stderr, "cannot map %s\n", argv[1]);
        return 1;
    }
    const QByteArrayView file(reinterpret_cast<const char*>(mapped), in.size());
    gRecords = int(splitRecords(file).size());
    std::fprintf(stderr, "%d records, %lld bytes\n", gRecords, static_cast<long long>(file.size()));

    benchmark::RegisterBenchmark("FieldTableRoundTrip", FieldTableRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("YazMarcdump", YazMarcdump)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
