// Reads every record of an ISO 2709 file into the MARC field table and writes
// it back, beside yaz-marcdump reading and writing the same file
// (yaz-marcdump -i marc -o marc), and compares the two outputs.
//
//   build/bench/marc_roundtrip_bench INPUT.iso OUTPUT.iso [benchmark flags]
//
// OUTPUT.iso receives our records, OUTPUT.iso.yaz those of yaz-marcdump. Both
// report records per second of elapsed time ("records") and of processor
// time ("records_cpu": ours in this process, yaz-marcdump's as its child),
// the fairer figure on a busy machine. At the end the two rates are printed
// side by side (median and best run), with whether the outputs are the same
// bytes.
// make-input.sh builds a file of 102,000 CNMARC records in GBK.

#include "cataloguing/marc/record_file.h"

#include "processor_time.h"

#include <QFile>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace folium::marc;

namespace {

QString gInput, gOutput;
int gRecords = 0;
std::vector<double> gOurs, gYaz;  // records per processor second, one per iteration

using folium::bench::cpuSeconds;
using folium::bench::median;

// Like yaz-marcdump: one pass through the file, read and written in blocks.
void FieldTableRoundTrip(benchmark::State& state) {
    size_t problems = 0;
    for (auto _ : state) {
        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        QFile in(gInput), out(gOutput);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            !out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            state.SkipWithError("cannot open the input or output file");
            return;
        }
        problems = copyRecords(in, out).size();
        out.close();
        gOurs.push_back(gRecords / (cpuSeconds(RUSAGE_SELF) - cpu0));
    }
    state.counters["records"] = benchmark::Counter(double(gRecords) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["records_cpu"] = median(gOurs);
    state.counters["left_out"] = double(problems);
}

void YazMarcdump(benchmark::State& state) {
    for (auto _ : state) {
        const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
        QProcess p;
        p.setStandardOutputFile(gOutput + ".yaz");
        p.start("yaz-marcdump", {"-i", "marc", "-o", "marc", gInput});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("yaz-marcdump failed (Debian package yaz)");
            return;
        }
        gYaz.push_back(gRecords / (cpuSeconds(RUSAGE_CHILDREN) - cpu0));
    }
    state.counters["records"] = benchmark::Counter(double(gRecords) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["records_cpu"] = median(gYaz);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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

    if (!gOurs.empty() && !gYaz.empty()) {
        const double ours = median(gOurs), yaz = median(gYaz);
        const QByteArray a = readAll(gOutput), b = readAll(gOutput + ".yaz");
        const double oursBest = *std::max_element(gOurs.begin(), gOurs.end());
        const double yazBest = *std::max_element(gYaz.begin(), gYaz.end());
        std::printf("\nrecords per processor second, median: ours %.0f, yaz-marcdump %.0f, ratio %.2f\n", ours, yaz,
                    yaz > 0 ? ours / yaz : 0.0);
        // On a busy machine the least disturbed run of each is the fairer figure.
        std::printf("records per processor second, best:   ours %.0f, yaz-marcdump %.0f, ratio %.2f\n", oursBest,
                    yazBest, yazBest > 0 ? oursBest / yazBest : 0.0);
        std::printf("output: %s (%lld and %lld bytes)\n", a == b ? "byte-exact, same as yaz-marcdump's" : "DIFFERS from yaz-marcdump's",
                    static_cast<long long>(a.size()), static_cast<long long>(b.size()));
        return a == b ? 0 : 3;
    }
    return 0;
}
