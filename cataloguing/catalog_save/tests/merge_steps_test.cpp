// The steps of the record merge, each with its cases: a sequence aligned, what
// each side did to the fields as read, and one field both changed merged. Tables are written "200a围城 200f钱钟书 701a钱 |7014著":
// per row its tag, code and data, a field opening at a new tag or where "|"
// says; the operator's rows may say the row as read they are ("3=7014甲") or
// that they are his additions ("+7019乙"), else they are the next row as read.

#include "cataloguing/catalog_save/field_merge.h"
#include "cataloguing/catalog_save/sequence_alignment.h"
#include "cataloguing/catalog_save/side_changes.h"

#include "written_rows.h"

#include <gtest/gtest.h>

namespace folium::catsave {
namespace {

using testing::rowsOf;
using testing::table;

// Each collision is written as its name in brackets followed by the stored text, and the
// collisions are joined by spaces, so a case can state all that MergeField reported in one string,
// such as "[701$4]编". A merge with no collisions gives an empty string.
QString namedOf(const QList<Collision>& named) {
    QStringList out;
    for (const Collision& n : named) out << QLatin1Char('[') + n.name + QLatin1Char(']') + n.stored;
    return out.join(QLatin1Char(' '));
}

// The fates of a side's changes as one text: per field as read "K1" (kept as the
// side's field 1), "C1" (changed), "D", "M3" (moved to 3), "R0" (in block 0); then
// "+g:f" for the side's field f added in gap g.
QString changesOf(const SideChanges& c) {
    QStringList out;
    // The letter is picked by the fate's numeric value, so the order K, C, D, M, R must follow the
    // order of Fate's values. A deleted field prints no target number.
    for (size_t i = 0; i < c.fate.size(); ++i) {
        const char* mark = "KCDMR";
        out << QLatin1Char(mark[int(c.fate[i])]) + (c.fate[i] == Fate::Deleted ? QString() : QString::number(c.into[i]));
    }
    // Gap g stands before field g as read, so with three fields as read gap 3 is after the last
    // one. In the moved case, the stored field 2 appended at the end shows as "+3:2".
    for (size_t g = 0; g < c.inserted.size(); ++g)
        for (const int f : c.inserted[g]) out << QStringLiteral("+%1:%2").arg(g).arg(f);
    return out.join(QLatin1Char(' '));
}

TEST(MergeSteps, AlignInOrder) {
    struct Case {
        const char* what;
        std::vector<int> a, b;  // equal numbers equal items; items of one tens one tag
        std::vector<int> laterOf;
    };
    // The run is 300 ones. everyOther puts 2 at each even position; 2 is in the same tens as 1, so
    // each such item costs ChangeCost(0, 1) and still pairs with its own position. inserted puts a
    // 3 at position 150, so every item from 150 on pairs one position later.
    std::vector<int> run(300, 1), everyOther(300, 1);
    std::vector<int> runPairs(300, -1), shifted(300, -1);
    for (size_t i = 0; i < 300; ++i) runPairs[i] = int(i);
    for (size_t i = 0; i < 300; i += 2) everyOther[i] = 2;  // changed in place
    std::vector<int> inserted = run;
    inserted.insert(inserted.begin() + 150, 3);
    for (size_t i = 0; i < 300; ++i) shifted[i] = int(i + (i >= 150));
    // far holds 100..139. farB puts twelve items of tens 5 and 6 in front, which cannot pair with
    // any of far's, then cuts back to 40, keeping 100..127 at positions 12..39. So far's first 28
    // items pair twelve positions later and its last twelve pair with nothing.
    std::vector<int> far(40, 1), farB;
    for (int i = 0; i < 40; ++i) far[size_t(i)] = 100 + i;
    farB = far;
    farB.insert(farB.begin(), {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61});  // twelve added at the top
    farB.resize(40);                                                                 // twelve removed at the end
    std::vector<int> farPairs(40, -1);
    for (int i = 0; i < 28; ++i) farPairs[size_t(i)] = i + 12;
    const Case cases[] = {
        {"unchanged", {1, 2, 3}, {1, 2, 3}, {0, 1, 2}},
        {"one inserted, one changed in place", {11, 21, 31}, {11, 5, 22, 31}, {0, 2, 3}},
        {"a run of equal items, every other changed: each in its place", run, everyOther, runPairs},
        {"a run of equal items, one added in the middle", run, inserted, shifted},
        {"another tag is not a change", {11, 21}, {11, 35}, {0, -1}},
        {"twelve added at the top, twelve removed at the end: past the first band", far, farB, farPairs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Equal numbers pair at no cost, numbers of one tens pair as a change, and all others
        // never pair. laterOf holds, for each item of a, the index in b it was paired with, or -1.
        // For example 21 against 22 is a change, but 21 against 35 is kUnpairable, so in "another
        // tag" the 21 stays at -1.
        const Alignment a = AlignInOrder(int(c.a.size()), int(c.b.size()), [&](int i, int j) {
            const int x = c.a[size_t(i)], y = c.b[size_t(j)];
            if (x == y) return 0;
            return x / 10 == y / 10 ? ChangeCost(0, 1) : kUnpairable;
        });
        EXPECT_EQ(a.laterOf, c.laterOf);
    }
}

TEST(MergeSteps, StoredChanges) {
    struct Case {
        const char* what;
        const char* read;
        const char* stored;
        const char* changes;
        bool anyOrder = false;
    };
    // In the likeness case the stored side has two 701 fields. Read field 1 is paired with stored
    // field 2, whose $a differs from it by one character, and stored field 1 is the one added in
    // gap 1. In the last case, anyOrder lets the 200 field be found at stored position 1 by its
    // equal content, and the 690 then pairs with stored field 0 by its tag.
    const Case cases[] = {
        {"unchanged", "200a围城 701a钱 7014著", "200a围城 701a钱 7014著", "K0 K1"},
        {"a field inserted before another of its tag, which is changed: by likeness",
         "200a围城 701a钱钟书 7014著", "200a围城 701a杨绛 7014译 |701a钱锺书 7014著", "K0 C2 +1:1"},
        {"a field removed, one of its tag added elsewhere sharing a row: not moved, not changed",
         "701a钱 7014著 |701a王 7014编 801aCN", "701a王 7014编 |701a杨 7014著 801aCN", "D K0 K2 +2:1"},
        {"moved: removed here, the same added there", "701a钱 7014著 |701a杨 7014序 801aCN",
         "701a杨 7014序 801aCN |701a钱 7014著", "M2 K0 K1 +3:2"},
        {"in another order of fields: by content, then by tag", "200a围城 690aI 801aCN", "690aJ 200a围城 801aCN",
         "K1 C0 K2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh ContentNumbers is made for each case and handed to both FieldsOf calls, so the
        // two sides of one case are numbered together and nothing from an earlier case carries
        // over.
        ContentNumbers numbers;
        const marc::MarcFieldTable read = table(c.read), stored = table(c.stored);
        const RecordFields r = FieldsOf(read, numbers), s = FieldsOf(stored, numbers);
        EXPECT_EQ(changesOf(StoredChanges(r, s, c.anyOrder)), QString::fromUtf8(c.changes));
    }
}

TEST(MergeSteps, EditedChanges) {
    struct Case {
        const char* what;
        const char* edited;
        const char* changes;
    };
    // Rows as read are counted from 0 across the record: 001 is row 0, 200$a is row 1, the 钱 field
    // holds rows 2 and 3, and the 杨 field holds rows 4 and 5. So "4=|701a杨" opens a field at row 4
    // as read.
    const char* read = "001一 200a围城 701a钱 7014著 |701a杨 7014序";
    // In "a row changed", the edited fields are 001, 200, 钱 with 7014编, the added 孙 field, and 杨.
    // That gives C2 for 钱, K4 for 杨, and the added field 3 in gap 3. The added 001 is edited field
    // 1 yet shows in no insertion list. In the block case, row 5 joins the 钱 field's rows while
    // row 4 is gone, so both read fields fall into block 0.
    const Case cases[] = {
        {"unchanged", "001一 200a围城 701a钱 7014著 |701a杨 7014序", "K0 K1 K2 K3"},
        {"a row changed, a field added behind it", "001一 200a围城 701a钱 7014编 +|701a孙 +7014著 4=|701a杨 7014序",
         "K0 K1 C2 K4 +3:3"},
        {"a field removed, a subfield added to another", "001一 200a围城 4=|701a杨 7014序 +7019Y", "K0 K1 D C2"},
        {"a 001 added is none", "001一 +|001三 200a围城 701a钱 7014著 |701a杨 7014序",
         "K0 K2 K3 K4"},
        {"a field moved behind another", "001一 200a围城 4=|701a杨 7014序 +|701a钱 +7014著", "K0 K1 M3 K2 +4:3"},
        {"two fields joined into one: a block", "001一 200a围城 701a钱 7014著 5=7014序", "K0 K1 R0 R0"},
        {"an identity out of order is an addition (here of a field moved)", "001一 200a围城 4=|701a杨 7014序 2=|701a钱 7014著",
         "K0 K1 K3 M2 +2:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentNumbers numbers;
        const marc::MarcFieldTable asRead = table(read), edited = table(c.edited);
        const RecordFields r = FieldsOf(asRead, numbers), e = FieldsOf(edited, numbers);
        EXPECT_EQ(changesOf(EditedChanges(r, e)), QString::fromUtf8(c.changes));
    }
}

TEST(MergeSteps, MergeField) {
    struct Case {
        const char* what;
        const char* edited;
        const char* stored;
        const char* rows;
        const char* named;
    };
    // The single field as read. Each case merges field 0 of the read, stored and edited versions,
    // and only the operator's edits are worked out by EditedChanges. Where both sides changed one
    // row, the edited 著甲 stands and the stored 编 is named under 701$4. Where the operator removed
    // the 7019 row the stored side changed to R, that row comes back with R.
    const char* read = "701a钱 7014著 7019Q";
    const Case cases[] = {
        {"each changed another row: both stand", "701a钱甲 7014著 7019Q", "701a钱 7014译 7019Q", "|701a钱甲 7014译 7019Q", ""},
        {"both changed one row: his stands, the stored named", "701a钱 7014著甲 7019Q", "701a钱 7014编 7019Q",
         "|701a钱 7014著甲 7019Q", "[701$4]编"},
        {"both alike: once", "701a钱 7014编 7019Q", "701a钱 7014编 7019Q", "|701a钱 7014编 7019Q", ""},
        {"he changed a row the other removed: his stands, named empty", "701a钱甲 7014著 7019Q", "7014著 7019Q",
         "|701a钱甲 7014著 7019Q", "[701$a]"},
        {"he removed a row the other changed: back, named", "701a钱 7014著", "701a钱 7014著 7019R",
         "|701a钱 7014著 7019R", "[701$9]R"},
        {"both added rows at one place: both, the other's first", "701a钱 7014著 +701c甲 7019Q",
         "701a钱 7014著 701c乙 7019Q", "|701a钱 7014著 701c乙 701c甲 7019Q", ""},
        {"both added the same rows: once", "701a钱 7014著 +701c甲 7019Q", "701a钱 7014著 701c甲 7019R",
         "|701a钱 7014著 701c甲 7019R", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentNumbers numbers;
        const marc::MarcFieldTable asRead = table(read), stored = table(c.stored), edited = table(c.edited);
        const RecordFields r = FieldsOf(asRead, numbers), s = FieldsOf(stored, numbers), e = FieldsOf(edited, numbers);
        const SideChanges mine = EditedChanges(r, e);
        MergedRecord out;
        // readRowOf from the operator's changes goes in together with the three sides.
        MergeField(out, {r, s, e, mine.readRowOf}, 0, 0, 0);
        EXPECT_EQ(rowsOf(out.rows), QString::fromUtf8(c.rows));
        EXPECT_EQ(namedOf(out.collisions), QString::fromUtf8(c.named));
    }
}

}  // namespace
}  // namespace folium::catsave
