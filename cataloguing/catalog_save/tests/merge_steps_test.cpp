// The steps of the record merge, each with its cases: the rows paired, the
// removed rows and the additions placed, the rows put, the fields joined and
// their indicators merged. Tables are written "200a围城 200f钱钟书 701a钱 |7014著":
// per row its tag, code and data, a field opening at a new tag or where "|"
// says; the operator's rows may say the row as read they are ("3=7014甲") or
// that they are his additions ("+7019乙"), else they are the next row as read.

#include "cataloguing/catalog_save/merge_fields.h"

#include <gtest/gtest.h>

namespace folium::catsave {
namespace {

marc::MarcFieldTable table(const char* written) {
    std::vector<marc::MarcRow> rows;
    int next = 0;  // the next row as read
    for (QString token : QString::fromUtf8(written).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        marc::MarcRow r;
        r.readAt = next;
        if (token.startsWith(QLatin1Char('+'))) {
            r.readAt = -1;
            token = token.mid(1);
        } else if (const int eq = token.indexOf(QLatin1Char('=')); eq > 0) {
            r.readAt = token.left(eq).toInt();
            token = token.mid(eq + 1);
        }
        if (r.readAt >= 0) next = r.readAt + 1;
        r.fieldStart = rows.empty() || token.startsWith(QLatin1Char('|'));
        if (token.startsWith(QLatin1Char('|'))) token = token.mid(1);
        r.tag = token.left(3);
        r.code = token.mid(3, 1);
        r.data = token.mid(4);
        r.indicators = QStringLiteral("  ");
        r.fieldStart = r.fieldStart || rows.back().tag != r.tag;
        rows.push_back(r);
    }
    marc::MarcFieldTable t;
    t.setRows(std::move(rows));
    return t;
}

// Rows as "200a围城", a field's first row marked "|".
QString rowsOf(const std::vector<marc::MarcRow>& rows) {
    QStringList out;
    for (const marc::MarcRow& r : rows) out << (r.fieldStart ? QStringLiteral("|") : QString()) + r.tag + r.code + r.data;
    return out.join(QLatin1Char(' '));
}

QString namedOf(const std::vector<Named>& named) {
    QStringList out;
    for (const Named& n : named) out << QLatin1Char('[') + n.collision.name + QLatin1Char(']') + n.collision.stored;
    return out.join(QLatin1Char(' '));
}

struct Sides {
    marc::MarcFieldTable edited, read, stored;
    MergeSides of(bool reordered = false) const { return SidesOf(edited, read, stored, reordered); }
};

TEST(MergeSteps, PairRows) {
    struct Case {
        const char* what;
        const char* read;
        const char* stored;
        std::vector<int> storedOf;
        bool reordered = false;
    };
    const Case cases[] = {
        {"unchanged", "200a围城 215a页", "200a围城 215a页", {0, 1}},
        {"a row changed between unchanged ones: by tag and code", "200a围城 215a页 690aI", "200a围城 215a新 690aI", {0, 1, 2}},
        {"a row of another tag and code in its place: removed and added", "200a围城 215a页 690aI", "200a围城 300a注 690aI",
         {0, -1, 2}},
        {"a field moved behind another: its rows follow it", "701a钱 7014著 |701a杨 7014序", "|701a杨 7014序 |701a钱 7014著",
         {2, 3, 0, 1}},
        {"a field moved with a row changed: the whole field follows", "701a钱 7014著 |701a杨 7014序",
         "|701a杨 7014序 |701a钱 7014编", {2, 3, 0, 1}},
        {"a field removed and another of its tag added sharing no row: not moved", "701a钱 7014著 690aI",
         "690aI |701a杨 7014序", {-1, -1, 0}},
        {"written in another order of fields: by tag and code wherever they stand", "200a围城 690aI", "690aJ 200a围城",
         {1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PairRows(table(c.read), table(c.stored), c.reordered).storedOf, c.storedOf);
    }
}

TEST(MergeSteps, PlaceRemovedRows) {
    struct Case {
        const char* what;
        const char* read;
        const char* stored;
        std::vector<std::pair<int, int>> places;
        std::vector<bool> opensKept;
    };
    const Case cases[] = {
        {"a row removed stands where it was read", "200a围城 215a页 690aI", "200a围城 690aI", {{0, 0}, {1, -1}, {2, 1}},
         {false, false}},
        {"removed and added between two kept: the removed of a later tag behind the added",
         "200a围城 300a注 690aI", "200a围城 215a页 690aI", {{0, 0}, {-1, 1}, {1, -1}, {2, 2}}, {false, false, false}},
        {"removed and added between two kept: the removed of an earlier tag before it",
         "200a围城 215a页 690aI", "200a围城 300a注 690aI", {{0, 0}, {1, -1}, {-1, 1}, {2, 2}}, {false, false, false}},
        {"a subfield added at a field's start opens the field kept", "200a围城 200f钱", "2009拼 200a围城 200f钱",
         {{-1, 0}, {0, 1}, {1, 2}}, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sides sides{table(c.read), table(c.read), table(c.stored)};
        const RowPlaces p = PlaceRemovedRows(sides.of());
        EXPECT_EQ(p.places, c.places);
        EXPECT_EQ(p.opensKept, c.opensKept);
    }
}

TEST(MergeSteps, PlaceAdditions) {
    using Lists = std::vector<std::vector<int>>;
    struct Case {
        const char* what;
        const char* edited;
        const char* stored;
        Lists behind, before;  // per row as read (behind: and the top last)
    };
    const char* read = "200a围城 200f钱 606a小说";
    const Case cases[] = {
        {"behind the row added after", "200a围城 200f钱 606a小说 +606a长篇", "200a围城 200f钱 606a小说", {{}, {}, {3}, {}},
         {{}, {}, {}}},
        {"at the top", "+001一 +010a号 200a围城 200f钱 606a小说", "200a围城 200f钱 606a小说", {{}, {}, {}, {1}},
         {{}, {}, {}}},
        {"a subfield opening a field he kept: right before its first row", "+2009拼 200a围城 200f钱 606a小说",
         "200a围城 200f钱 606a小说", {{}, {}, {}, {}}, {{0}, {}, {}}},
        {"one the other added alike is there already", "200a围城 200f钱 606a小说 +606a长篇",
         "200a围城 200f钱 606a小说 606a长篇", {{}, {}, {}, {}}, {{}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sides sides{table(c.edited), table(read), table(c.stored)};
        const AdditionPlaces p = PlaceAdditions(sides.of());
        EXPECT_EQ(p.behind, c.behind);
        EXPECT_EQ(p.before, c.before);
    }
}

TEST(MergeSteps, PutRows) {
    struct Case {
        const char* what;
        const char* edited;
        const char* stored;
        const char* rows;
        const char* named;
    };
    const char* read = "001一 200a围城 701a钱 7014著 |701a杨 7014序";
    const Case cases[] = {
        {"his change kept, the other's too", "001一 200a围城 701a钱 7014著甲 |701a杨 7014序",
         "001一 200a围城 701a钱 7014著 |701a杨 7014译", "|001一 |200a围城 |701a钱 7014著甲 |701a杨 7014译", ""},
        {"both changed a row: the stored one stands, named", "001一 200a围城 701a钱 7014著甲 |701a杨 7014序",
         "001一 200a围城 701a钱 7014编 |701a杨 7014序", "|001一 |200a围城 |701a钱 7014编 |701a杨 7014序", "[701$4]编"},
        {"he changed a row the other removed: named empty", "001一 200a围城 701a钱 7014著甲 |701a杨 7014序",
         "001一 200a围城 701a钱 |701a杨 7014序", "|001一 |200a围城 |701a钱 |701a杨 7014序", "[701$4]"},
        {"001 always as stored", "001二 200a围城 701a钱 7014著 |701a杨 7014序", "001三 200a围城 701a钱 7014著 |701a杨 7014序",
         "|001三 |200a围城 |701a钱 7014著 |701a杨 7014序", ""},
        {"he removed a field the other changed a row of: back whole, named", "0=001一 1=200a围城 4=|701a杨 5=7014序",
         "001一 200a围城 701a钱 7014编 |701a杨 7014序", "|001一 |200a围城 |701a钱 7014编 |701a杨 7014序", "[701$4]编"},
        {"he removed a field the other added a row to: back whole, named", "0=001一 1=200a围城 4=|701a杨 5=7014序",
         "001一 200a围城 701a钱 7014著 7019Q |701a杨 7014序", "|001一 |200a围城 |701a钱 7014著 7019Q |701a杨 7014序",
         "[701$9]Q"},
        {"he removed a row the other changed, keeping the rest of its field: the row back, named",
         "0=001一 1=200a围城 2=701a钱 4=|701a杨 5=7014序", "001一 200a围城 701a钱 7014编 |701a杨 7014序",
         "|001一 |200a围城 |701a钱 7014编 |701a杨 7014序", "[701$4]编"},
        {"he removed a row of a field the other left: gone", "0=001一 1=200a围城 2=701a钱 4=|701a杨 5=7014序",
         "001一 200a围城 701a钱 7014著 |701a杨 7014序", "|001一 |200a围城 |701a钱 |701a杨 7014序", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sides sides{table(c.edited), table(read), table(c.stored)};
        const MergeSides s = sides.of();
        MergedRows merged = PutRows(s, PlaceRemovedRows(s), PlaceAdditions(s));
        JoinFields(s, merged);
        EXPECT_EQ(rowsOf(merged.rows), QString::fromUtf8(c.rows));
        EXPECT_EQ(namedOf(merged.named), QString::fromUtf8(c.named));
    }
}

TEST(MergeSteps, JoinFields) {
    struct Case {
        const char* what;
        const char* edited;
        const char* stored;
        const char* rows;
    };
    const char* read = "200a围城 200f钱 701a钱 7014著 |701a杨 7014序";
    const Case cases[] = {
        {"each side inserts at a field's start: one field", "+2009甲 0=200a围城 1=200f钱 2=701a钱 3=7014著 4=|701a杨 5=7014序",
         "2009乙 200a围城 200f钱 701a钱 7014著 |701a杨 7014序", "|2009乙 2009甲 200a围城 200f钱 |701a钱 7014著 |701a杨 7014序"},
        {"he removed the first row of a field: the rest stays a field of its own",
         "0=200a围城 1=200f钱 2=701a钱 3=7014著 5=|7014序", "200a围城 200f钱 701a钱 7014著 |701a杨 7014序",
         "|200a围城 200f钱 |701a钱 7014著 |7014序"},
        {"the other left only a subfield it added, he inserted another: one field",
         "+2009甲 0=200a围城 1=200f钱 2=701a钱 3=7014著 4=|701a杨 5=7014序", "2009乙 701a钱 7014著 |701a杨 7014序",
         "|2009乙 2009甲 |701a钱 7014著 |701a杨 7014序"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sides sides{table(c.edited), table(read), table(c.stored)};
        const MergeSides s = sides.of();
        MergedRows merged = PutRows(s, PlaceRemovedRows(s), PlaceAdditions(s));
        const std::vector<MergedField> fields = JoinFields(s, merged);
        EXPECT_EQ(rowsOf(merged.rows), QString::fromUtf8(c.rows));
        ASSERT_FALSE(fields.empty());
        EXPECT_EQ(fields.back().end, merged.rows.size());
    }
}

TEST(MergeSteps, MergeIndicators) {
    struct Case {
        const char* what;
        const char* tag;
        std::optional<QString> stored, edited, asRead;
        const char* indicators;
        const char* named;
    };
    const Case cases[] = {
        {"he changed them", "200", "1 ", "0 ", "1 ", "0 ", ""},
        {"the other changed them", "200", "2 ", "1 ", "1 ", "2 ", ""},
        {"both alike", "200", "0 ", "0 ", "1 ", "0 ", ""},
        {"both otherwise: the stored stand, named", "200", "2 ", "0 ", "1 ", "2 ", "[200指示符]2 "},
        {"a field of his alone", "606", std::nullopt, " 0", std::nullopt, " 0", ""},
        {"a field of both not read: the stored stand, named", "606", " 1", " 0", std::nullopt, " 1", "[606指示符] 1"},
        {"a control field keeps its rows'", "005", "ab", "cd", "  ", "xy", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MergedRows merged;
        marc::MarcRow row;
        row.tag = QString::fromLatin1(c.tag);
        row.indicators = QStringLiteral("xy");
        merged.rows = {row, row};
        MergeIndicators({{0, 2, c.stored, c.edited, c.asRead}}, merged);
        for (const marc::MarcRow& r : merged.rows) EXPECT_EQ(r.indicators, QString::fromUtf8(c.indicators));
        EXPECT_EQ(namedOf(merged.named), QString::fromUtf8(c.named));
    }
}

}  // namespace
}  // namespace folium::catsave
