// GBK conversion speed: encoding, decoding and byte counting of record-sized text.
#include "common/text/gbk.h"

#include <benchmark/benchmark.h>

using namespace folium;

namespace {

// About a catalogue record's worth of mixed Chinese and ASCII text.
QString recordText(int repeats) {
    QString s;
    for (int i = 0; i < repeats; ++i)
        s += QString::fromUtf16(u"\x1F" "a中国图书馆分类法\x1F" "f张三著\x1E" "7-04-012345-2 CNY36.00 ");
    return s;
}

void BM_Encode(benchmark::State& state) {
    const QString text = recordText(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(gbk::encode(text));
    // Throughput counts two bytes per UTF-16 unit of the input, not the length of the GBK output,
    // so the rate is comparable across inputs of the same character count.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_Encode)->Arg(1)->Arg(40)->Arg(1000);

void BM_Decode(benchmark::State& state) {
    // Encoded once outside the timed loop, so only decoding is measured, and bytes.size() is the
    // GBK length.
    const QByteArray bytes = gbk::encode(recordText(int(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(gbk::decode(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Decode)->Arg(1)->Arg(40)->Arg(1000);

void BM_ByteLengthChinese(benchmark::State& state) {
    const QString text = recordText(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(gbk::byteLength(text));
}
BENCHMARK(BM_ByteLengthChinese)->Arg(1)->Arg(40);

void BM_ByteLengthAscii(benchmark::State& state) {
    // A pure-ASCII string of range(0) characters, set against the mixed Chinese text of
    // BM_ByteLengthChinese.
    const QString text = QString(int(state.range(0)), QLatin1Char('x'));
    for (auto _ : state) benchmark::DoNotOptimize(gbk::byteLength(text));
}
BENCHMARK(BM_ByteLengthAscii)->Arg(16)->Arg(2000);

void BM_RoundTripWithUndecodableBytes(benchmark::State& state) {
    QByteArray bytes = gbk::encode(recordText(40));
    // Overwrites every 97th byte from index 0; for a 970-byte buffer that is bytes 0, 97, …, 873,
    // ten in all.
    for (int i = 0; i < bytes.size(); i += 97) bytes[i] = char(0xFF);
    // Decode and re-encode are timed together; the output is not compared with the input.
    for (auto _ : state) benchmark::DoNotOptimize(gbk::encode(gbk::decode(bytes)));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_RoundTripWithUndecodableBytes);

}  // namespace
