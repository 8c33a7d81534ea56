// A record read anew at 保存 in the MARC editor: the operator's rows merged with
// those another workstation stored meanwhile (catsave::MergeMarcTable), for a
// record of 400, 4,000 and 12,000 rows with a few changes on each side, spread
// over the record, and with one side's changes past the pairing's bound of
// edits (every 20th row changed and a row inserted, the other side changing
// every 13th and removing 20). Each should take about ten times as long for ten
// times the rows.
//
//   build/bench/record_merge_bench [benchmark flags]

#include "cataloguing/catalog_save/record_read_anew.h"
#include "cataloguing/editor/field_grid.h"

#include <benchmark/benchmark.h>

using namespace folium;

namespace {

// A record of `rows` rows as the reader gives it: fields of two subfields
// (a 200, then 606 subjects), each field's first row marked, each row numbered.
marc::MarcFieldTable asRead(int rows) {
    std::vector<marc::MarcRow> out;
    for (int i = 0; i < rows; ++i) {
        marc::MarcRow r;
        r.tag = i < 2 ? QStringLiteral("200") : QStringLiteral("606");
        r.indicators = QStringLiteral("1 ");
        r.code = i % 2 == 0 ? QStringLiteral("a") : QStringLiteral("x");
        r.data = QStringLiteral("主题词%1").arg(i);
        r.fieldStart = i % 2 == 0;
        r.readAt = i;
        out.push_back(r);
    }
    marc::MarcFieldTable t;
    t.setRows(std::move(out));
    return t;
}

// 插入子字段 before the subfield at `row`.
void insertBefore(marc::MarcFieldTable& t, int row, const char* data) {
    int position = row + 1;
    editor::InsertFieldRow(t, position, false, true, QStringLiteral("9 拼音"), {}, QString::fromUtf8(data));
}

void merge(benchmark::State& state, const marc::MarcFieldTable& edited, const marc::MarcFieldTable& read,
           const marc::MarcFieldTable& stored) {
    size_t merged = 0;
    for (auto _ : state) {
        const catsave::MarcMerge m = catsave::MergeMarcTable(edited, read, stored);
        merged = m.table.rows().size() + m.collisions.size();
        benchmark::DoNotOptimize(merged);
    }
    state.counters["rows"] = double(merged);
}

void RecordMerge(benchmark::State& state) {
    const int rows = int(state.range(0));
    const marc::MarcFieldTable read = asRead(rows);
    // The other workstation: three rows changed, a subfield inserted at a
    // field's start, a row removed.
    marc::MarcFieldTable stored = read;
    for (int at : {rows / 5, rows / 2, rows - 3}) stored.row(at).data += QStringLiteral("（乙）");
    stored.removeRow(rows / 3 + 1);
    insertBefore(stored, (rows / 4) & ~1, "Yi");
    for (int i = 0; i < stored.rowCount(); ++i) stored.row(i).readAt = i;
    // The operator: three other rows changed, 200's indicators, a subfield
    // inserted at another field's start.
    marc::MarcFieldTable edited = read;
    for (int at : {rows / 7, rows / 3 + 4, rows - 6}) edited.row(at).data += QStringLiteral("（甲）");
    editor::SetFieldIndicators(edited, 0, QStringLiteral("0 "));
    insertBefore(edited, (2 * rows / 3) & ~1, "Jia");

    merge(state, edited, read, stored);
}
BENCHMARK(RecordMerge)->Arg(400)->Arg(4000)->Arg(12000)->Unit(benchmark::kMicrosecond);

void RecordMergeFarApart(benchmark::State& state) {
    const int rows = int(state.range(0));
    const marc::MarcFieldTable read = asRead(rows);
    marc::MarcFieldTable stored = read;
    for (int at = 10; at < rows; at += 20) stored.row(at).data += QStringLiteral("（乙）");
    insertBefore(stored, rows / 3 & ~1, "Yi");
    for (int i = 0; i < stored.rowCount(); ++i) stored.row(i).readAt = i;
    marc::MarcFieldTable edited = read;
    for (int at = 3; at < rows; at += 13)
        if (at % 20 != 10) edited.row(at).data += QStringLiteral("（甲）");
    for (int n = 0; n < 20; ++n) edited.removeRow(rows / 2 + n * 7);

    merge(state, edited, read, stored);
}
BENCHMARK(RecordMergeFarApart)->Arg(400)->Arg(4000)->Arg(12000)->Unit(benchmark::kMicrosecond);

}  // namespace
