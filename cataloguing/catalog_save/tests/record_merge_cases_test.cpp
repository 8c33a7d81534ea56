// The record merge on the cases two cataloguers meet: both add authors where
// one field stood, one inserts a field before another it changes, fields moved
// into the place of others, runs of equal fields, several losses at once. Each
// merged record is written by the record writer and read back.

#include "cataloguing/catalog_save/record_merge.h"
#include "marc_fixture.h"
#include "written_rows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace folium::catsave {
namespace {

using testing::storedFields;
using testing::table;

// Joins each collision as "[name]stored" with spaces between, so a collision named 701$4 whose
// stored text is 审 reads "[701$4]审", and a merge with no collisions gives the empty string that a
// Case's default `named` expects.
QString namedOf(const MarcMerge& m) {
    QStringList out;
    for (const Collision& c : m.collisions) out << QLatin1Char('[') + c.name + QLatin1Char(']') + c.stored;
    return out.join(QLatin1Char(' '));
}

// One merge scenario written in the fixture's text notation for table(); only the cases that
// expect collisions set `named`.
struct Case {
    const char* what;
    const char* read;
    const char* stored;  // B's record
    const char* edited;  // A's table: rows as read by their index, "+" his additions
    const char* merged;  // the fields stored, as "701[  ]$a钱钟书$4著", "|" between fields
    // What namedOf must return for the merge.
    const char* named = "";
};

// Merges A's edited table against the table as read and B's stored one, then compares the merged
// fields, as storedFields gives them joined by "|", and the collisions named; SCOPED_TRACE labels
// any failure with the case's `what`.
void expectMerged(const Case& c) {
    SCOPED_TRACE(c.what);
    const MarcMerge m = MergeMarcTable(table(c.edited), table(c.read), table(c.stored));
    EXPECT_EQ(storedFields(m.table).join(QLatin1Char('|')), QString::fromUtf8(c.merged));
    EXPECT_EQ(namedOf(m), QString::fromUtf8(c.named));
}

// A title and two authors; QIAN and YANG are those authors as storedFields renders them, to keep
// the expected strings short.
#define NOVEL "200a围城 701a钱钟书 7014著 |701a杨绛 7014编"
#define QIAN "701[  ]$a钱钟书$4著"
#define YANG "701[  ]$a杨绛$4编"

// Both sides add at the same spot: distinct additions are both kept, with B's first, and an
// identical whole field added by both is kept once.
TEST(RecordMergeCases, BothAddAtOnePlace) {
    const Case cases[] = {
        {"both add an author with the same role: both whole, B's first", NOVEL, NOVEL " |701a孙七 7014著",
         NOVEL " +|701a赵六 +7014著", "200[  ]$a围城|" QIAN "|" YANG "|701[  ]$a孙七$4著|701[  ]$a赵六$4著"},
        {"both add the same person with other roles: both whole", NOVEL, NOVEL " |701a赵六 7014编",
         NOVEL " +|701a赵六 +7014著", "200[  ]$a围城|" QIAN "|" YANG "|701[  ]$a赵六$4编|701[  ]$a赵六$4著"},
        {"A adds $c to a field, B a field holding the same $c", NOVEL, NOVEL " |701a孙七 701c作家", NOVEL " +701c作家",
         "200[  ]$a围城|" QIAN "|701[  ]$a杨绛$4编$c作家|701[  ]$a孙七$c作家"},
        {"both add a 606 sharing its $x", "200a围城 606a小说", "200a围城 606a小说 |606a科幻 606x长篇",
         "200a围城 606a小说 +|606a武侠 +606x长篇", "200[  ]$a围城|606[  ]$a小说|606[  ]$a科幻$x长篇|606[  ]$a武侠$x长篇"},
        {"each adds the same $4 to another field", NOVEL, NOVEL " 7014著", "200a围城 701a钱钟书 7014著 +7014著 |701a杨绛 7014编",
         "200[  ]$a围城|701[  ]$a钱钟书$4著$4著|701[  ]$a杨绛$4编$4著"},
        {"both add the same field: once", NOVEL, NOVEL " |701a孙七 7014著", NOVEL " +|701a孙七 +7014著",
         "200[  ]$a围城|" QIAN "|" YANG "|701[  ]$a孙七$4著"},
    };
    for (const Case& c : cases) expectMerged(c);
}

// Each field in the merged record comes whole from one source: B's corrections, inserts and moves
// survive, and A's row changes follow the field they were made in.
TEST(RecordMergeCases, FieldsNeverFusedNorHalved) {
    const Case cases[] = {
        {"B inserts a field before one it corrects, A changes the title", "200a围城 701a钱钟书 7014著",
         "200a围城 |701a杨绛 7014译 |701a钱锺书 7014著", "200a围城甲 701a钱钟书 7014著",
         "200[  ]$a围城甲|701[  ]$a杨绛$4译|701[  ]$a钱锺书$4著"},
        {"six authors: B adds one, changes another and deletes a third; A deletes a fourth",
         "701a赵一 7014著 |701a钱二 7014编 |701a孙三 7014译 |701a赵四 7014著 |701a钱五 7014编 |701a孙六 7014校",
         "701a赵一 7014著 |701a钱二 7014编 |701a孙三 7014译 |701a新七 7014著 |701a赵四 7014著 |701a孙六 7014编",
         "701a赵一 7014著 |701a钱二 7014编 |701a孙三 7014译 8=|701a钱五 7014编 |701a孙六 7014校",
         "701[  ]$a赵一$4著|701[  ]$a钱二$4编|701[  ]$a孙三$4译|701[  ]$a新七$4著|701[  ]$a孙六$4编"},
        {"B moves a field into the place of one it deleted and adds one; A deletes the moved one",
         "701a钱钟书 7014著 |701a杨绛 7014译 |701a孙七 7014校 |701a王五 7014编",
         "701a钱钟书 7014著 |701a孙七 7014校 |701a杨绛 7014译 |701a李四 7014著",
         "701a钱钟书 7014著 4=|701a孙七 7014校 |701a王五 7014编", "701[  ]$a钱钟书$4著|701[  ]$a孙七$4校|701[  ]$a李四$4著"},
        {"the same, A changes the moved one's $4: it follows",
         "701a钱钟书 7014著 |701a杨绛 7014译 |701a孙七 7014校 |701a王五 7014编",
         "701a钱钟书 7014著 |701a孙七 7014校 |701a杨绛 7014译 |701a李四 7014著",
         "701a钱钟书 7014著 |701a杨绛 7014编 |701a孙七 7014校 |701a王五 7014编",
         "701[  ]$a钱钟书$4著|701[  ]$a孙七$4校|701[  ]$a杨绛$4编|701[  ]$a李四$4著"},
        {"B inserts an author before another and adds to it; A changes the other's $4: it stays his",
         "200a书名 701a张三 7014著", "200a书名 |701a李四 7014著 |7019zhang 7019san 701a张三 7014著", "200a书名 701a张三 7014编",
         "200[  ]$a书名|701[  ]$a李四$4著|701[  ]$9zhang$9san$a张三$4编"},
        {"B changes one author's $4 and deletes the next, which may be the one changed: A's change of the next "
         "stays, B's field beside it, named",
         "701a姓名24 7014校 |701a姓名25 7014著", "701a姓名24 7014著", "701a姓名24 7014校 2=|701a姓名25 +7019X",
         "701[  ]$a姓名25$9X|701[  ]$a姓名24$4著", "[701$a]姓名24"},
        {"B deletes an author and adds another sharing its $4; A deletes the first one's $4",
         "200a围城 701a钱钟书 7014著 |701a王五 7014编 801aCN", "200a围城 701a王五 7014编 |701a杨绛 7014著 801aCN",
         "200a围城 701a钱钟书 3=|701a王五 7014编 801aCN",
         "200[  ]$a围城|701[  ]$a钱钟书|701[  ]$a王五$4编|701[  ]$a杨绛$4著|801[  ]$aCN", "[701$a]"},
    };
    for (const Case& c : cases) expectMerged(c);
}

// Each field where B's version is lost yields its own collision, so three lost roles give three
// entries, not one.
TEST(RecordMergeCases, EachLossNamedOnItsOwn) {
    const Case cases[] = {
        {"three roles changed in fields B deleted", "200a围城 701a甲 7014著 |701a乙 7014编 |701a丙 7014译", "200a围城",
         "200a围城 701a甲 7014校 |701a乙 7014校 |701a丙 7014校",
         "200[  ]$a围城|701[  ]$a甲$4校|701[  ]$a乙$4校|701[  ]$a丙$4校", "[701$4] [701$4] [701$4]"},
        {"three roles both changed otherwise: A's stand, each of B's named",
         "200a围城 701a甲 7014著 |701a乙 7014编 |701a丙 7014译", "200a围城 701a甲 7014审 |701a乙 7014审 |701a丙 7014审",
         "200a围城 701a甲 7014校 |701a乙 7014校 |701a丙 7014校",
         "200[  ]$a围城|701[  ]$a甲$4校|701[  ]$a乙$4校|701[  ]$a丙$4校", "[701$4]审 [701$4]审 [701$4]审"},
    };
    for (const Case& c : cases) expectMerged(c);
}

// Runs of fields of one content: each field is the one in its place, whatever
// the number of changes; B changes every other field and inserts one, A
// changes and deletes others: B's record with A's changes, nothing named.
TEST(RecordMergeCases, RunsOfEqualFieldsFollowTheirPlaces) {
    // Describes one run: how many fields there are, the rows each field holds, how often B changes
    // a field, and how many fields A changes and deletes.
    struct Shape {
        const char* what;
        int fields;
        const char* rows;  // each field's rows
        int theirsEvery;   // B changes the first row of every n-th field
        int mine, deleted;
    };
    // In the first shape B changes every even field. In the second, B changes one field in 20 and
    // A changes many more, so the fields both sides touched lie far apart.
    const Shape shapes[] = {
        {"300 fields 606 $a 小说", 300, "606a小说", 2, 14, 20},
        {"1,495 fields 606 $a 小说 $x 长篇, far apart", 1495, "606a小说 606x长篇", 20, 259, 20},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const QStringList rows = QString::fromUtf8(shape.rows).split(QLatin1Char(' '));
        // Each field's rows get consecutive indices, f * width + k; B's new field goes just before
        // field 100.
        const int width = int(rows.size()), insertedAt = 100;
        std::set<int> theirs, mine, deleted;
        for (int f = 0; f < shape.fields; f += shape.theirsEvery) theirs.insert(f);
        // A deletes fields 1, 8, 15 and so on, skipping those B changes. With theirsEvery 2 every
        // even field is skipped, so the deletions fall on 1, 15, 29 and onward.
        for (int f = 1; int(deleted.size()) < shape.deleted; f += 7)
            if (!theirs.count(f)) deleted.insert(f);
        // A changes fields 3, 8, 13 and so on, skipping those B changes or A deletes. No field is
        // therefore touched by both, and nothing should be named.
        for (int f = 3; int(mine.size()) < shape.mine; f += 5)
            if (!theirs.count(f) && !deleted.count(f)) mine.insert(f);
        // Builds field f's rows. A "|" before the first row starts the field, B's mark is appended
        // to the first row's data and A's to the last row's. With identity set, each row is
        // prefixed by its index as read, so in the two-row shape field 3 is "6=|606a小说 7=606x长篇".
        const auto field = [&](int f, const QString& theirMark, const QString& myMark, bool identity) {
            QStringList out;
            for (int k = 0; k < width; ++k) {
                QString row = (k == 0 ? QStringLiteral("|") : QString()) + rows[k];
                if (k == 0) row += theirMark;
                if (k == width - 1) row += myMark;
                out << (identity ? QString::number(f * width + k) + QLatin1Char('=') + row : row);
            }
            return out.join(QLatin1Char(' '));
        };
        QStringList read, stored, edited, merged;
        for (int f = 0; f < shape.fields; ++f) {
            // Each mark carries the field number, so fields of a run differ only where a side
            // changed them, and a merged field taken from the wrong place would show.
            const QString theirMark = theirs.count(f) ? QStringLiteral("乙%1").arg(f) : QString();
            const QString myMark = mine.count(f) ? QStringLiteral("甲%1").arg(f) : QString();
            // B's insertion appears only in B's record and in the expected result; A's table never
            // has it.
            if (f == insertedAt) {
                stored << QStringLiteral("|606a新增");
                merged << QStringLiteral("|606a新增");
            }
            // The record as read has no marks and no identities.
            read << field(f, {}, {}, false);
            stored << field(f, theirMark, {}, false);
            // A field A deleted is missing from his table and from the expected result, even
            // though B's record still holds it unchanged.
            if (!deleted.count(f)) {
                edited << field(f, {}, myMark, true);
                merged << field(f, theirMark, myMark, false);
            }
        }
        // Joins the pieces into one notation string, since table() takes a single C string.
        const auto tableOf = [](const QStringList& written) { return table(written.join(QLatin1Char(' ')).toUtf8().constData()); };
        const MarcMerge m = MergeMarcTable(tableOf(edited), tableOf(read), tableOf(stored));
        EXPECT_EQ(namedOf(m), QString());
        // Both sides go through storedFields, so the expected record is written and read back
        // exactly as the merged one is.
        EXPECT_EQ(storedFields(m.table), storedFields(tableOf(merged)));
    }
}

}  // namespace
}  // namespace folium::catsave
