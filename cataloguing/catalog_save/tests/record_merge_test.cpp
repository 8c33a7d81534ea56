// The record read anew, merged three ways, where the other workstation changed
// more rows than the pairing follows edit by edit, and where one side moved a
// field the other changed or deleted.

#include "cataloguing/catalog_save/record_read_anew.h"
#include "marc_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace folium::catsave {
namespace {

using testing::Change;
using testing::storedFields;
using testing::then;

QStringList named(const MarcMerge& m) {
    QStringList out;
    for (const Collision& c : m.collisions) out << QLatin1Char('[') + c.name + QLatin1Char(']') + c.stored;
    return out;
}

marc::MarcRow subfield(const QString& tag, const QString& code, const QString& data, const QString& indicators,
                       bool start) {
    marc::MarcRow r;
    r.tag = tag;
    r.code = code;
    r.data = data;
    r.indicators = indicators;
    r.fieldStart = start;
    return r;
}

// A record of `count` rows as the reader gives it: 200 $a $f, then 606 fields
// of $a and $x, each row numbered.
marc::MarcFieldTable subjects(int count) {
    std::vector<marc::MarcRow> rows;
    for (int i = 0; i < count; ++i) {
        const bool title = i < 2;
        rows.push_back(subfield(title ? QStringLiteral("200") : QStringLiteral("606"),
                                i % 2 == 0 ? QStringLiteral("a") : QString(title ? "f" : "x"),
                                QString::number(i), title ? QStringLiteral("1 ") : QStringLiteral(" 0"),
                                i % 2 == 0));
        rows.back().readAt = i;
    }
    marc::MarcFieldTable t;
    t.setRows(std::move(rows));
    return t;
}

// B changes 150 rows of a 3,000-row record and inserts a field; A, who read it
// before, changes 259 other rows and deletes 20. Past the pairing's bound the
// rows are paired by content: every change of both is kept, each field stays
// as it was, and nothing A deleted comes back.
TEST(RecordMerge, FarApartRecordsKeepEveryChangeAndEveryField) {
    const int count = 3000, insertedAt = 100;
    const marc::MarcFieldTable read = subjects(count);
    std::set<int> theirs, mine, deleted;
    for (int i = 7; i < count; i += 20) theirs.insert(i);
    for (int i = 1001; deleted.size() < 20; i += 40) deleted.insert(i);
    for (int i = 3; mine.size() < 259; i += 10)
        if (!theirs.count(i) && !deleted.count(i)) mine.insert(i);
    ASSERT_EQ(theirs.size(), 150u);

    marc::MarcFieldTable stored = read;
    for (int i : theirs) stored.row(i).data += QStringLiteral("乙");
    stored.insertRow(insertedAt, subfield("606", "a", QStringLiteral("新主题"), QStringLiteral(" 0"), true));
    marc::MarcFieldTable edited = read;
    for (int i : mine) edited.row(i).data += QStringLiteral("甲");
    for (auto i = deleted.rbegin(); i != deleted.rend(); ++i) edited.removeRow(*i);

    marc::MarcFieldTable expected = stored;
    for (int i : mine) expected.row(i + (i >= insertedAt)).data += QStringLiteral("甲");
    for (auto i = deleted.rbegin(); i != deleted.rend(); ++i) expected.removeRow(*i + 1);

    const MarcMerge m = MergeMarcTable(edited, read, stored);
    EXPECT_EQ(named(m), QStringList());
    EXPECT_EQ(storedFields(m.table), storedFields(expected));
}

// 围城 with two 701 fields, 钱钟书 著 and 杨绛 序, as the reader gives it.
marc::MarcFieldTable novel() {
    const char* subs[][4] = {{"200", "a", "围城", "1 "}, {"215", "a", "385页", "  "},  {"701", "a", "钱钟书", " 0"},
                             {"701", "4", "著", " 0"},   {"701", "a", "杨绛", " 0"},    {"701", "4", "序", " 0"}};
    std::vector<marc::MarcRow> rows;
    for (const auto& s : subs) {
        rows.push_back(subfield(QString::fromUtf8(s[0]), QString::fromUtf8(s[1]), QString::fromUtf8(s[2]),
                                QString::fromUtf8(s[3]), s[1][0] == 'a'));
        rows.back().readAt = int(rows.size()) - 1;
    }
    marc::MarcFieldTable t;
    t.setRows(std::move(rows));
    return t;
}

// One side moves the 钱钟书 field behind 杨绛's (the editor removes it and adds
// a like field there), the other changes or deletes it: the change follows
// the field, or is named with the stored value; a field comes back whole or
// not at all.
TEST(RecordMerge, AChangeOfAFieldMovedFollowsIt) {
    const Change move = [](marc::MarcFieldTable& t) {
        const marc::MarcRow name = t.row(2), role = t.row(3);
        t.removeRow(3);
        t.removeRow(2);
        for (marc::MarcRow r : {name, role}) {
            r.readAt = -1;
            t.insertRow(t.rowCount(), r);
        }
    };
    const auto set = [](int row, const char* data) {
        return [=](marc::MarcFieldTable& t) {
            for (int k = 0; k < t.rowCount(); ++k)
                if (t.row(k).readAt == row) t.row(k).data = QString::fromUtf8(data);
        };
    };
    const auto remove = [](std::vector<int> readRows) {
        return [=](marc::MarcFieldTable& t) {
            for (int k = t.rowCount() - 1; k >= 0; --k)
                if (std::find(readRows.begin(), readRows.end(), t.row(k).readAt) != readRows.end()) t.removeRow(k);
        };
    };
    const QString head = QStringLiteral("200[1 ]$a围城|215[  ]$a385页|");
    struct Case {
        const char* what;
        Change theirs, mine;
        QString stored;
        QStringList named;
    };
    const Case cases[] = {
        {"B moves it, A deletes it", move, remove({2, 3}), head + "701[ 0]$a杨绛$4序", {}},
        {"B moves it, A deletes its $4", move, remove({3}), head + "701[ 0]$a杨绛$4序|701[ 0]$a钱钟书", {}},
        {"B moves it, A changes its $4", move, set(3, "著甲"), head + "701[ 0]$a杨绛$4序|701[ 0]$a钱钟书$4著甲", {}},
        {"B moves it, A adds a subfield behind its $4",
         move,
         [](marc::MarcFieldTable& t) { t.insertRow(4, subfield("701", "9", "Qian", " 0", false)); },
         head + "701[ 0]$a杨绛$4序|701[ 0]$a钱钟书$4著$9Qian", {}},
        {"B moves it and changes its $4 (a field of other content added), A deletes it: B's stands",
         then(set(3, "编B"), move), remove({2, 3}), head + "701[ 0]$a杨绛$4序|701[ 0]$a钱钟书$4编B", {}},
        {"B moves it and changes its $4, A changes it too: A's stays where B removed it, named; B's stands",
         then(set(3, "编B"), move), set(3, "著甲"),
         head + "701[ 0]$a钱钟书$4著甲|701[ 0]$a杨绛$4序|701[ 0]$a钱钟书$4编B", {"[701$4]"}},
        {"B changes its $4 in place, A deletes it: back whole, named",
         set(3, "编B"), remove({2, 3}), head + "701[ 0]$a钱钟书$4编B|701[ 0]$a杨绛$4序", {"[701$4]编B"}},
        {"B adds a subfield to it, A deletes it: back whole, named",
         [](marc::MarcFieldTable& t) { t.insertRow(4, subfield("701", "9", "Qian", " 0", false)); }, remove({2, 3}),
         head + "701[ 0]$a钱钟书$4著$9Qian|701[ 0]$a杨绛$4序", {"[701$9]Qian"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        marc::MarcFieldTable theirs = novel(), mine = novel();
        c.theirs(theirs);
        c.mine(mine);
        const MarcMerge m = MergeMarcTable(mine, novel(), theirs);
        EXPECT_EQ(storedFields(m.table).join(QLatin1Char('|')), c.stored);
        EXPECT_EQ(named(m), c.named);
    }
}

}  // namespace
}  // namespace folium::catsave
