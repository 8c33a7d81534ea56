// A MARC file's records, ours beside yaz-marcdump's on the same file in the
// same run, like with like:
//   cutting:   SplitBy1000 (the file cut into records and written into files
//              of 1000) against yaz-marcdump -s PREFIX -C 1000;
//   parsing:   ParseRecords (leader, directory and fields of every record into
//              the field table, the text decoded from GBK) against
//              yaz-marcdump -n (every record parsed, nothing written);
//   rewriting: RewriteRecords (every record read into the field table and
//              written again) against yaz-marcdump -i marc -o marc.
// ReadRecordList (the file editor's reading: the file cut into its list of
// records, nothing parsed) has no counterpart in yaz-marcdump.
//
//   build/bench/marcfile_bench INPUT.iso OUTDIR [benchmark flags]
//
// make-input.sh builds a file of 102,000 CNMARC records in GBK. OUTDIR
// receives ours (out*.ISO, rewritten.ISO) and yaz-marcdump's (yaz*) files.
// Each benchmark reports records per second of elapsed time ("records") and
// of processor time ("records_cpu": ours in this process, yaz-marcdump's as
// its child), the fairer figure on a busy machine; at the end each pair's
// rates are printed side by side with their ratio.

#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/record_file.h"
#include "marcbatch/marcfile/record_copy.h"
#include "marcbatch/marcfile/record_list_file.h"

#include "processor_time.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace folium;
using namespace folium::marcbatch;

namespace {

QString gInput, gOutDir;
qint64 gRecords = 0;
std::map<std::string, std::vector<double>> gRates;  // records per processor second, per benchmark

using folium::bench::cpuSeconds;
using folium::bench::median;

// Runs `work` once per iteration, timing the processor of this process.
template <typename Work>
void ours(benchmark::State& state, const char* name, Work work) {
    for (auto _ : state) {
        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        if (!work()) {
            state.SkipWithError("cannot read or write the files");
            return;
        }
        gRates[name].push_back(double(gRecords) / (cpuSeconds(RUSAGE_SELF) - cpu0));
    }
    state.counters["records"] = benchmark::Counter(double(gRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["records_cpu"] = median(gRates[name]);
}

void ReadRecordList(benchmark::State& state) {
    ours(state, "ReadRecordList", [] {
        const MarcFileContents c = readMarcFile(gInput);
        benchmark::DoNotOptimize(c.records.size());
        return true;
    });
}

void SplitBy1000(benchmark::State& state) {
    ours(state, "SplitBy1000", [] {
        RecordCopy copy(QDir(gOutDir).filePath("out.ISO"), [] { return 1000; });
        copy.begin();
        QFile in(gInput);
        if (!in.open(QIODevice::ReadOnly)) return false;
        while (!in.atEnd()) copy.feed(in.read(1 << 20));
        copy.endOfInput();
        copy.finish();
        return true;
    });
}

// Every record parsed into one field table, the file read in blocks of a
// megabyte as the copy reads it (and yaz-marcdump reads record by record), so
// that what is parsed is still in the processor's cache.
void ParseRecords(benchmark::State& state) {
    ours(state, "ParseRecords", [] {
        QFile in(gInput);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
        marc::MarcFieldTable table;
        marc::Leader leader;
        qsizetype rows = 0;
        const auto parse = [&](QByteArrayView bytes) {
            for (const QByteArrayView record : marc::splitRecords(bytes))
                if (table.loadMarcBytes(record, leader).isEmpty()) rows += table.rowCount();
        };
        QByteArray block(1 << 20, Qt::Uninitialized);
        qsizetype have = 0;
        for (;;) {
            const qint64 n = in.read(block.data() + have, block.size() - have);
            if (n <= 0) {
                if (have > 0) parse(QByteArrayView(block.constData(), have));
                break;
            }
            have += n;
            qsizetype complete = have;
            while (complete > 0 && block[complete - 1] != marc::kRecordTerminator) --complete;
            if (complete == 0) {
                if (have == block.size()) block.resize(block.size() * 2);
                continue;
            }
            parse(QByteArrayView(block.constData(), complete));
            std::memmove(block.data(), block.constData() + complete, size_t(have - complete));
            have -= complete;
        }
        benchmark::DoNotOptimize(rows);
        return true;
    });
}

void RewriteRecords(benchmark::State& state) {
    ours(state, "RewriteRecords", [] {
        QFile in(gInput), out(QDir(gOutDir).filePath("rewritten.ISO"));
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            !out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return false;
        benchmark::DoNotOptimize(marc::copyRecords(in, out).size());
        return true;
    });
}

void runYaz(benchmark::State& state, const char* name, const QStringList& args, const QString& output) {
    for (auto _ : state) {
        const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
        QProcess p;
        p.setStandardOutputFile(output);
        p.start("yaz-marcdump", args);
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("yaz-marcdump failed (Debian package yaz)");
            return;
        }
        gRates[name].push_back(double(gRecords) / (cpuSeconds(RUSAGE_CHILDREN) - cpu0));
    }
    state.counters["records"] = benchmark::Counter(double(gRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["records_cpu"] = median(gRates[name]);
}

void YazSplitBy1000(benchmark::State& state) {
    runYaz(state, "YazSplitBy1000", {"-s", QDir(gOutDir).filePath("yaz"), "-C", "1000", "-o", "marc", gInput},
           QProcess::nullDevice());
}
void YazParse(benchmark::State& state) { runYaz(state, "YazParse", {"-n", gInput}, QProcess::nullDevice()); }
void YazRewrite(benchmark::State& state) {
    runYaz(state, "YazRewrite", {"-i", "marc", "-o", "marc", gInput}, QDir(gOutDir).filePath("yaz-rewritten.ISO"));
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
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } all[] = {{"ReadRecordList", ReadRecordList}, {"SplitBy1000", SplitBy1000},       {"YazSplitBy1000", YazSplitBy1000},
               {"ParseRecords", ParseRecords},     {"YazParse", YazParse},             {"RewriteRecords", RewriteRecords},
               {"YazRewrite", YazRewrite}};
    for (const auto& b : all) benchmark::RegisterBenchmark(b.name, b.run)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nrecords in the file: %lld\nrecords per processor second (median), ours against yaz-marcdump:\n",
                static_cast<long long>(gRecords));
    for (const auto& [what, o, y] : {std::tuple{"cutting  ", "SplitBy1000", "YazSplitBy1000"},
                                     std::tuple{"parsing  ", "ParseRecords", "YazParse"},
                                     std::tuple{"rewriting", "RewriteRecords", "YazRewrite"}}) {
        const double a = median(gRates[o]), b = median(gRates[y]);
        if (a > 0 && b > 0) std::printf("  %s %10.0f %10.0f  %.2fx\n", what, a, b, a / b);
    }
    benchmark::Shutdown();
    return 0;
}
