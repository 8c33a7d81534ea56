// A record read anew at 保存 in the MARC editor: the operator's table merged by
// fields with the one another workstation stored meanwhile
// (catsave::MergeMarcTable), for records of 3,000, 12,000 and 30,000 rows: a
// 200 field, then 606 fields of $a and $x. The 606 fields hold one of three
// contents:
//   unique  each field its own subject words;
//   one     every field the same, 606 $a 小说 $x 长篇;
//   pairs   each field's content twice, side by side.
// On each content, two kinds of edits:
//   FewChanges  the other workstation changes three rows, removes one row and
//               inserts a field; the operator changes three other rows, 200's
//               indicators, and inserts a subfield into a field;
//   FarApart    the other workstation changes a row in every 20th field and
//               inserts a field near the start; the operator changes 259 rows
//               of other fields and deletes 20 other fields.
// The other workstation's fields are aligned with those as read by content,
// so an even content (one, pairs) gives each field many equal candidates: for
// one size the times should stay within about twice each other, whatever the
// content and edits, and grow about in proportion to the rows (ten times the
// rows, some ten to twenty times the time; never the square).
//
//   build/bench/record_merge_bench [benchmark flags]

#include "cataloguing/catalog_save/record_merge.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace folium;

namespace {

using Field = std::vector<marc::MarcRow>;

enum class Content { Unique, One, Pairs };

marc::MarcRow row(const QString& tag, const char* code, const QString& data) {
    marc::MarcRow r;
    r.tag = tag;
    r.indicators = QStringLiteral(" 0");
    r.code = QString::fromLatin1(code);
    r.data = data;
    return r;
}

// The 606 field number `n` of a record of that content.
Field subject(Content content, int n) {
    QString a, x;
    switch (content) {
    case Content::Unique:
        a = QStringLiteral("主题词%1").arg(n);
        x = QStringLiteral("细分%1").arg(n);
        break;
    case Content::One:
        a = QStringLiteral("小说");
        x = QStringLiteral("长篇");
        break;
    case Content::Pairs:
        a = QStringLiteral("主题词%1").arg(n / 2);
        x = QStringLiteral("细分%1").arg(n / 2);
        break;
    }
    return {row(QStringLiteral("606"), "a", a), row(QStringLiteral("606"), "x", x)};
}

// The field B inserts: like its neighbours in a record of one content, a
// subject of its own otherwise.
Field inserted(Content content) {
    if (content == Content::One) return subject(content, 0);
    return {row(QStringLiteral("606"), "a", QStringLiteral("新主题")), row(QStringLiteral("606"), "x", QStringLiteral("新细分"))};
}

// A record of `rows` rows as fields: 200 $a $f, then 606 fields of two rows.
std::vector<Field> record(Content content, int rows) {
    std::vector<Field> fields;
    fields.push_back({row(QStringLiteral("200"), "a", QStringLiteral("围城")), row(QStringLiteral("200"), "f", QStringLiteral("钱锺书"))});
    for (int n = 0; 2 * int(fields.size()) < rows; ++n) fields.push_back(subject(content, n));
    return fields;
}

// The fields as a table: each field's first row marked, each row that has no
// index yet numbered by its place (the record as the reader gives it) when
// `number` is set, and left -1 (an addition) otherwise.
marc::MarcFieldTable table(const std::vector<Field>& fields, bool number) {
    std::vector<marc::MarcRow> out;
    for (const Field& f : fields) {
        for (size_t i = 0; i < f.size(); ++i) {
            marc::MarcRow r = f[i];
            r.fieldStart = i == 0;
            if (number) r.readAt = int(out.size());
            out.push_back(std::move(r));
        }
    }
    marc::MarcFieldTable t;
    t.setRows(std::move(out));
    return t;
}

// The fields as read, each row carrying its index in the record as read.
std::vector<Field> numbered(std::vector<Field> fields) {
    int at = 0;
    for (Field& f : fields)
        for (marc::MarcRow& r : f) r.readAt = at++;
    return fields;
}

struct Sides {
    marc::MarcFieldTable read, edited, stored;
};

// B: three rows changed, the $x of a field removed, a field inserted. A: three
// rows of other fields changed, 200's indicators, a $9 inserted before a
// field's $a.
Sides fewChanges(Content content, int rows) {
    const std::vector<Field> read = numbered(record(content, rows));
    const int fields = int(read.size());
    std::vector<Field> theirs = read, mine = read;
    for (int f : {fields / 5, fields / 2, fields - 3}) theirs[size_t(f)][1].data += QStringLiteral("（乙）");
    theirs[size_t(fields / 3)].pop_back();
    theirs.insert(theirs.begin() + fields / 4, inserted(content));
    for (int f : {fields / 7, fields / 3 + 4, fields - 6}) mine[size_t(f)][0].data += QStringLiteral("（甲）");
    for (marc::MarcRow& r : mine[0]) r.indicators = QStringLiteral("1 ");
    Field& pinyin = mine[size_t(2 * fields / 3)];
    pinyin.insert(pinyin.begin(), row(QStringLiteral("606"), "9", QStringLiteral("Jia")));
    return {table(read, true), table(mine, false), table(theirs, true)};
}

// B: a row changed in every 20th field ($a and $x in turn), a field inserted
// after the fifth. A: a row in each of 259 other fields changed, spread over
// the record, and 20 fields neither side changed deleted, from the middle on.
Sides farApart(Content content, int rows) {
    const std::vector<Field> read = numbered(record(content, rows));
    const int fields = int(read.size());
    std::vector<Field> theirs = read, mine = read;
    const auto byB = [](int f) { return f % 20 == 10; };
    for (int f = 10; f < fields; f += 20) theirs[size_t(f)][size_t(f / 20 % 2)].data += QStringLiteral("乙");
    theirs.insert(theirs.begin() + 6, inserted(content));

    std::vector<bool> byA(size_t(fields), false);
    const int step = (fields - 2) / 259;
    for (int k = 0, f = 3; k < 259; ++k, f += step) {
        while (byB(f)) ++f;
        byA[size_t(f)] = true;
        mine[size_t(f)][size_t(k % 2)].data += QStringLiteral("甲");
    }
    std::vector<int> deleted;
    for (int f = fields / 2 + 1; int(deleted.size()) < 20; f += 7)
        if (!byB(f) && !byA[size_t(f)]) deleted.push_back(f);
    for (auto f = deleted.rbegin(); f != deleted.rend(); ++f) mine.erase(mine.begin() + *f);
    return {table(read, true), table(mine, false), table(theirs, true)};
}

void merge(benchmark::State& state, const Sides& s) {
    size_t merged = 0, named = 0;
    for (auto _ : state) {
        const catsave::MarcMerge m = catsave::MergeMarcTable(s.edited, s.read, s.stored);
        merged = m.table.rows().size();
        named = size_t(m.collisions.size());
        benchmark::DoNotOptimize(merged);
    }
    state.counters["rows"] = double(merged);
    state.counters["named"] = double(named);
}

void FewChanges(benchmark::State& state, Content content) { merge(state, fewChanges(content, int(state.range(0)))); }
void FarApart(benchmark::State& state, Content content) { merge(state, farApart(content, int(state.range(0)))); }

#define RECORD_MERGE(edits, content)                                                                        \
    BENCHMARK_CAPTURE(edits, content, Content::content)->Arg(3000)->Arg(12000)->Arg(30000)->Unit(benchmark::kMillisecond)

RECORD_MERGE(FewChanges, Unique);
RECORD_MERGE(FewChanges, One);
RECORD_MERGE(FewChanges, Pairs);
RECORD_MERGE(FarApart, Unique);
RECORD_MERGE(FarApart, One);
RECORD_MERGE(FarApart, Pairs);

}  // namespace
