// The record merge against random edits of two workstations whose answer is
// known (random_records.h), a thousand seeds for each shape of record.
//
// Where the two sides touched different fields, the merged record, written
// and read back, is the stored one with the operator's changes applied to the
// fields they came from, and nothing is named. Everywhere: a field one side
// alone touched is that side's; where both touched a field, every change of
// each side is in the result or named ("701$4" with the stored value, "701指示符")
// and nothing else is named, no field holds rows of two fields, none lost a row
// both sides kept; the fields stand in each side's order; each row stands for
// the stored row it came from. A failure prints its seed, shape and tables; FOLIUM_MERGE_FIRST_SEED
// and FOLIUM_MERGE_SEEDS run other seeds (FOLIUM_MERGE_SEEDS=1: one replayed).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "cataloguing/catalog_save/record_merge.h"
#include "random_records.h"

namespace folium::catsave {
namespace {

using testing::FieldVersion;
using testing::kTheirsAdded;
using testing::RecordShape;
using testing::RecordVersion;
using testing::RowVersion;
using testing::ThreeWay;

// A row's versions: as read, stored by B, edited by A (absent: not there).
struct RowTruth {
    int field = -1;
    QString tag, code;
    std::optional<QString> read, theirs, mine;
};

// A field of the merged table: its rows (indexes there) and the identity
// each stands for, told from its content.
struct MergedField {
    QString tag, indicators;
    std::vector<int> rows, ids;
    int id = -1;  // -1: not told
    bool fused = false;
};

QString named(const QString& name, const QString& stored) {
    return QLatin1Char('[') + name + QLatin1Char(']') + stored;
}

QString idText(const std::vector<int>& ids) {
    QStringList out;
    for (int id : ids) out << QString::number(id);
    return out.join(QLatin1Char(' '));
}

// B's record with A's changes applied to the fields they came from: A's
// version of each field he changed, none of those he deleted, his insertions
// after B's in the gap of the field as read before them.
RecordVersion expectedApart(const ThreeWay& t) {
    std::map<int, const FieldVersion*> mine;
    std::map<int, std::vector<const FieldVersion*>> added;
    for (const FieldVersion& f : t.mine) {
        mine[f.id] = &f;
        if (t.a.insertedFields.count(f.id)) added[t.a.gapOf.at(f.id)].push_back(&f);
    }
    RecordVersion out;
    const auto addedAfter = [&](int gap) {
        for (const FieldVersion* f : added[gap]) out.push_back(*f);
    };
    int gap = -1;
    for (const FieldVersion& f : t.theirs) {
        const bool kept = f.id < kTheirsAdded && !t.b.movedFields.count(f.id);
        if (kept) {
            addedAfter(gap);
            gap = f.id;
        }
        if (!kept || marc::isControlTag(f.tag) || !t.a.touched(f.id))
            out.push_back(f);
        else if (!t.a.deletedFields.count(f.id))
            out.push_back(*mine.at(f.id));
    }
    addedAfter(gap);
    return out;
}

// The checks of one merge against the truth of its draw.
class Check {
public:
    Check(const ThreeWay& t, const MarcMerge& m) : t_(t), m_(m) {
        learn(t.asRead, &RowTruth::read, read_);
        learn(t.theirs, &RowTruth::theirs, theirs_);
        learn(t.mine, &RowTruth::mine, mine_);
        for (size_t i = 0; i < t.storedIds.size(); ++i) storedAt_[t.storedIds[i]] = int(i);
        splitFields();
        for (size_t i = 0; i < merged_.size(); ++i) identify(i, false);
        for (size_t i = 0; i < merged_.size(); ++i)
            if (merged_[i].id < 0 && !merged_[i].fused) identify(i, true);
        checkRows();
        checkFields();
        checkOrder();
        checkNames();
        if (t.disjoint) checkApart();
    }

    QStringList problems;

private:
    void learn(const RecordVersion& record, std::optional<QString> RowTruth::*side,
               std::map<int, const FieldVersion*>& fields) {
        for (const FieldVersion& f : record) {
            fields[f.id] = &f;
            for (const RowVersion& r : f.rows) {
                RowTruth& truth = rows_[r.id];
                truth.field = f.id;
                truth.tag = f.tag;
                truth.code = r.code;
                truth.*side = r.data;
                std::vector<int>& ids = byData_[r.data];
                if (std::find(ids.begin(), ids.end(), r.id) == ids.end()) ids.push_back(r.id);
            }
        }
    }

    const marc::MarcRow& row(int i) const { return m_.table.row(i); }
    bool bothTouched(int id) const { return t_.b.touched(id) && t_.a.touched(id); }

    // The merged table's fields, as the writer opens them; each field's first row marked.
    void splitFields() {
        for (int i = 0; i < m_.table.rowCount(); ++i) {
            const marc::MarcRow& r = row(i);
            if (r.tag.isEmpty()) problems << QStringLiteral("row %1 has no tag (%2)").arg(i).arg(r.data);
            if (t_.tagless.contains(r.data)) problems << QStringLiteral("row %1: A's row without a tag kept").arg(i);
            const bool opens = i == 0 || r.tag != row(i - 1).tag || r.fieldStart;
            if (opens != r.fieldStart) problems << QStringLiteral("row %1 opens a field without the start mark").arg(i);
            if (opens)
                merged_.push_back({r.tag, r.indicators, {}, {}, -1});
            else if (r.indicators != merged_.back().indicators)
                problems << QStringLiteral("row %1: indicators [%2] within a field of [%3]")
                                .arg(i)
                                .arg(r.indicators, merged_.back().indicators);
            merged_.back().rows.push_back(i);
            merged_.back().ids.push_back(-1);
        }
    }

    // Which field a merged field is and which row each of its rows: unique
    // text tells itself; a field of role words only, the stored row each
    // stands for (readAt), else A's row of that text in a field he changed
    // (`byPlace`: one he has between the fields told around it); a role word in a field told,
    // that field's row of that code and text.
    void identify(size_t index, bool byPlace) {
        MergedField& f = merged_[index];
        std::set<int> fields;
        for (size_t k = 0; k < f.rows.size(); ++k) {
            const auto it = byData_.find(row(f.rows[k]).data);
            if (it == byData_.end() || it->second.size() != 1) continue;
            f.ids[k] = it->second.front();
            fields.insert(rows_.at(f.ids[k]).field);
        }
        if (fields.empty())
            for (size_t k = 0; k < f.rows.size(); ++k) {
                const marc::MarcRow& r = row(f.rows[k]);
                std::vector<int> candidates;
                if (r.readAt >= 0 && r.readAt < int(t_.storedIds.size())) {
                    candidates.push_back(t_.storedIds[size_t(r.readAt)]);
                } else {
                    const auto it = byData_.find(r.data);
                    for (int id : it == byData_.end() ? std::vector<int>() : it->second)
                        if (rows_.at(id).tag == f.tag && rows_.at(id).code == r.code && rows_.at(id).mine == r.data &&
                            !storedAt_.count(id) && t_.a.touched(rows_.at(id).field) &&
                            (!byPlace || betweenTold(index, rows_.at(id).field)))
                            candidates.push_back(id);
                }
                if (candidates.size() != 1 || rows_.at(candidates[0]).code != r.code) continue;
                f.ids[k] = candidates[0];
                fields.insert(rows_.at(f.ids[k]).field);
            }
        if (fields.empty() && !byPlace) return;
        if (fields.size() != 1) {
            f.fused = !fields.empty();
            problems << (fields.empty()
                             ? QStringLiteral("field at row %1: cannot tell which field it is").arg(f.rows[0])
                             : QStringLiteral("field at row %1 holds rows of fields %2 (fused)")
                                   .arg(f.rows[0])
                                   .arg(idText({fields.begin(), fields.end()})));
            return;
        }
        f.id = *fields.begin();
        for (size_t k = 0; k < f.rows.size(); ++k) {
            if (f.ids[k] >= 0) continue;
            const marc::MarcRow& r = row(f.rows[k]);
            std::vector<int> candidates;
            const auto it = byData_.find(r.data);
            for (int id : it == byData_.end() ? std::vector<int>() : it->second)
                if (rows_.at(id).field == f.id && rows_.at(id).code == r.code) candidates.push_back(id);
            if (candidates.size() == 1)
                f.ids[k] = candidates[0];
            else
                problems << QStringLiteral("row %1 (%2$%3%4): cannot tell which row it is")
                                .arg(f.rows[k])
                                .arg(r.tag, r.code, r.data);
        }
    }

    // Whether A has field `id` between the fields told before and after merged field `index`.
    bool betweenTold(size_t index, int id) const {
        const auto place = [&](int field) {
            for (size_t i = 0; i < t_.mine.size(); ++i)
                if (t_.mine[i].id == field) return int(i);
            return -1;
        };
        const int at = place(id);
        if (at < 0) return false;
        for (size_t j = index; j-- > 0;)
            if (merged_[j].id >= 0 && place(merged_[j].id) >= 0) {
                if (place(merged_[j].id) >= at) return false;
                break;
            }
        for (size_t j = index + 1; j < merged_.size(); ++j)
            if (merged_[j].id >= 0 && place(merged_[j].id) >= 0) return place(merged_[j].id) > at;
        return true;
    }

    // No row twice; each stands for the stored row it came from (-1: none).
    void checkRows() {
        std::map<int, int> seen;
        for (const MergedField& f : merged_)
            for (size_t k = 0; k < f.rows.size(); ++k) {
                const int id = f.ids[k];
                if (id < 0) continue;
                if (++seen[id] == 2) problems << QStringLiteral("row %1 stands twice").arg(id);
                const auto at = storedAt_.find(id);
                const int want = at == storedAt_.end() ? -1 : at->second;
                if (row(f.rows[k]).readAt != want)
                    problems << QStringLiteral("row %1 (merged row %2): readAt %3, the stored row is %4")
                                    .arg(id)
                                    .arg(f.rows[k])
                                    .arg(row(f.rows[k]).readAt)
                                    .arg(want);
            }
        for (size_t i = 0; i < merged_.size(); ++i)
            if (merged_[i].id >= 0 && !mergedOf_.emplace(merged_[i].id, i).second)
                problems << QStringLiteral("field %1 stands twice").arg(merged_[i].id);
    }

    QString text(const MergedField& f) const {
        QString out = f.tag;
        if (!marc::isControlTag(f.tag)) out += QLatin1Char('[') + f.indicators + QLatin1Char(']');
        for (int i : f.rows) out += QLatin1Char('$') + row(i).code + row(i).data;
        return out;
    }

    bool sameAs(const MergedField& f, const FieldVersion& v) const {
        if (f.tag != v.tag || f.rows.size() != v.rows.size() ||
            (!marc::isControlTag(f.tag) && f.indicators != v.indicators))
            return false;
        for (size_t k = 0; k < f.rows.size(); ++k)
            if (row(f.rows[k]).code != v.rows[k].code || row(f.rows[k]).data != v.rows[k].data) return false;
        return true;
    }

    const MergedField* find(int id) const {
        const auto it = mergedOf_.find(id);
        return it == mergedOf_.end() ? nullptr : &merged_[it->second];
    }

    // The field of identity `id` stands as `version`, or is gone (null).
    void expect(int id, const FieldVersion* version, const char* why) {
        const MergedField* f = find(id);
        if (!version && f)
            problems << QStringLiteral("field %1 (%2) should be gone, stands as %3")
                            .arg(id)
                            .arg(QString::fromUtf8(why), text(*f));
        else if (version && !f)
            problems << QStringLiteral("field %1 (%2) is missing: %3")
                            .arg(id)
                            .arg(QString::fromUtf8(why), testing::FieldText(*version));
        else if (version && !sameAs(*f, *version))
            problems << QStringLiteral("field %1 (%2): %3 expected, stands as %4")
                            .arg(id)
                            .arg(QString::fromUtf8(why), testing::FieldText(*version), text(*f));
    }

    template <class Map>
    static const FieldVersion* at(const Map& map, int id) {
        const auto it = map.find(id);
        return it == map.end() ? nullptr : it->second;
    }

    // Each field as the side that alone touched it has it; the fields both touched as the merge rules say.
    void checkFields() {
        std::set<int> ids;
        for (const auto* side : {&read_, &theirs_, &mine_})
            for (const auto& [id, f] : *side) ids.insert(id);
        for (int id : ids) {
            const FieldVersion *r = at(read_, id), *b = at(theirs_, id), *a = at(mine_, id);
            const QString& tag = (r ? r : b ? b : a)->tag;
            if (marc::isControlTag(tag))
                expect(id, b, "001 and 005 as stored");
            else if (bothTouched(id))
                checkBoth(id, b, a);
            else if (t_.b.touched(id) || t_.b.insertedFields.count(id))
                expect(id, b, "B's alone");
            else if (t_.a.touched(id) || t_.a.insertedFields.count(id))
                expect(id, a, "A's alone");
            else
                expect(id, r, "neither touched it");
        }
    }

    void checkBoth(int id, const FieldVersion* b, const FieldVersion* a) {
        const FieldVersion& r = *at(read_, id);
        const bool bDeleted = t_.b.deletedFields.count(id), aDeleted = t_.a.deletedFields.count(id);
        if (bDeleted && aDeleted) return expect(id, nullptr, "both deleted it");
        if (aDeleted && t_.b.movedFields.count(id)) return expect(id, nullptr, "B moved it, A deleted it");
        // The field comes back whole, or stays: each row the other side changed
        // or added is named with what B stored, else its first row; its
        // indicators that side changed may be named too.
        const auto nameRows = [&](const FieldVersion& side, bool stored) {
            const qsizetype before = required_.size();
            for (const RowVersion& v : side.rows)
                if (!rows_.at(v.id).read || *rows_.at(v.id).read != v.data)
                    need(r.tag + u'$' + v.code, stored ? v.data : QString());
            if (required_.size() == before)
                need(r.tag + u'$' + side.rows[0].code, stored ? side.rows[0].data : QString());
            if (side.indicators != r.indicators)
                mayName_ << named(r.tag + QStringLiteral("指示符"), stored ? side.indicators : QString());
        };
        if (aDeleted) {
            expect(id, b, "A deleted it, B changed it: B's back whole");
            return nameRows(*b, true);
        }
        if (bDeleted) {
            expect(id, a, "B deleted it, A changed it: A's stays");
            return nameRows(*a, false);
        }
        if (t_.b.movedFields.count(id)) return expect(id, a, "B moved it, A changed it: A's change follows");
        checkBothChanged(r, *b, *a);
    }

    // A field both changed, one on each side: row by row, three ways.
    void checkBothChanged(const FieldVersion& r, const FieldVersion& b, const FieldVersion& a) {
        const MergedField* f = find(r.id);
        if (!f) {
            // Gone where no row stays: each row one side deleted and the other left as read.
            bool rowStays = false;
            for (const FieldVersion* side : {&b, &a})
                for (const RowVersion& v : side->rows) {
                    const RowTruth& truth = rows_.at(v.id);
                    rowStays = rowStays || !truth.read || (truth.theirs && truth.mine) || *truth.read != v.data;
                }
            if (rowStays) problems << QStringLiteral("field %1, changed by both, is missing").arg(r.id);
            // B's indicators, gone with it, may be named.
            if (b.indicators != r.indicators) mayName_ << named(r.tag + QStringLiteral("指示符"), b.indicators);
            return;
        }
        std::map<int, QString> got;
        for (size_t k = 0; k < f->rows.size(); ++k)
            if (f->ids[k] >= 0) got[f->ids[k]] = row(f->rows[k]).data;
        std::vector<int> ids;
        for (const FieldVersion* side : {&r, &b, &a})
            for (const RowVersion& v : side->rows)
                if (std::find(ids.begin(), ids.end(), v.id) == ids.end()) ids.push_back(v.id);
        for (int id : ids) {
            const RowTruth& v = rows_.at(id);
            const QString name = r.tag + u'$' + v.code;
            std::optional<QString> want;
            if (v.read && v.theirs && v.mine) {
                if (*v.theirs == *v.read)
                    want = v.mine;
                else if (*v.mine == *v.read || *v.mine == *v.theirs)
                    want = v.theirs;
                else {
                    want = v.mine;
                    need(name, *v.theirs);
                }
            } else if (v.read && v.theirs) {
                if (*v.theirs != *v.read) {
                    want = v.theirs;
                    need(name, *v.theirs);
                }
            } else if (v.read && v.mine) {
                if (*v.mine != *v.read) {
                    want = v.mine;
                    need(name, QString());
                }
            } else if (!v.read) {
                want = v.theirs ? v.theirs : v.mine;
            }
            const auto g = got.find(id);
            const QString what = QStringLiteral("field %1 row %2 (%3; as read %4, B %5, A %6)")
                                     .arg(r.id)
                                     .arg(id)
                                     .arg(name, v.read.value_or(QStringLiteral("-")),
                                          v.theirs.value_or(QStringLiteral("-")), v.mine.value_or(QStringLiteral("-")));
            if (want && g == got.end())
                problems << what + (v.read && v.theirs && v.mine ? QStringLiteral(": both kept it, missing (halved)")
                                                                 : QStringLiteral(": missing"));
            else if (!want && g != got.end())
                problems << what + QStringLiteral(": should be gone, stands as ") + g->second;
            else if (want && g->second != *want)
                problems << what + QStringLiteral(": %1 expected, stands as %2").arg(*want, g->second);
        }
        QString indicators = a.indicators;
        if (a.indicators == r.indicators || a.indicators == b.indicators)
            indicators = b.indicators;
        else if (b.indicators != r.indicators)
            need(r.tag + QStringLiteral("指示符"), b.indicators);
        if (f->indicators != indicators)
            problems << QStringLiteral(
                            "field %1 (indicators as read [%2], B [%3], A [%4]): [%5] expected, stands as [%6]")
                            .arg(r.id)
                            .arg(r.indicators, b.indicators, a.indicators, indicators, f->indicators);
        // The rows that stand keep each side's order.
        for (const FieldVersion* side : {&b, &a}) {
            std::vector<int> order, stands;
            std::set<int> mine;
            for (const RowVersion& v : side->rows)
                if (got.count(v.id)) order.push_back(v.id), mine.insert(v.id);
            for (int id : f->ids)
                if (mine.count(id)) stands.push_back(id);
            if (order != stands)
                problems << QStringLiteral("field %1: rows in the order %2, %3's is %4")
                                .arg(r.id)
                                .arg(idText(stands), side == &b ? QStringLiteral("B") : QStringLiteral("A"),
                                     idText(order));
        }
    }

    // The fields of each side stand in its order: B's all, A's but those B
    // moved and those he added after a field B took away.
    void checkOrder() {
        std::vector<int> result;
        for (const MergedField& f : merged_)
            if (f.id >= 0) result.push_back(f.id);
        const std::set<int> inResult(result.begin(), result.end());
        const auto sameOrder = [&](const RecordVersion& side, const std::function<bool(int)>& counts, const char* who) {
            std::vector<int> order, stands;
            std::set<int> ids;
            for (const FieldVersion& f : side)
                if (counts(f.id) && inResult.count(f.id)) order.push_back(f.id), ids.insert(f.id);
            for (int id : result)
                if (ids.count(id)) stands.push_back(id);
            if (order != stands)
                problems << QStringLiteral("fields in the order %1, %2's is %3")
                                .arg(idText(stands), QString::fromUtf8(who), idText(order));
        };
        sameOrder(
            t_.theirs, [](int) { return true; }, "B");
        sameOrder(
            t_.mine,
            [&](int id) {
                if (t_.b.movedFields.count(id)) return false;
                const auto gap = t_.a.gapOf.find(id);
                return gap == t_.a.gapOf.end() || gap->second < 0 ||
                       (!t_.b.deletedFields.count(gap->second) && !t_.b.movedFields.count(gap->second));
            },
            "A");
    }

    void need(const QString& name, const QString& stored) { required_ << named(name, stored); }

    // The names the merge rules ask for, each once, and no others.
    void checkNames() {
        QStringList left;
        for (const Collision& c : m_.collisions) left << named(c.name, c.stored);
        if (t_.disjoint && !left.isEmpty())
            problems << QStringLiteral("named though the sides touched different fields: ") + left.join(u' ');
        for (const QString& n : required_)
            if (!left.removeOne(n)) problems << QStringLiteral("not named: ") + n;
        for (const QString& n : mayName_) left.removeOne(n);
        if (!t_.disjoint)
            for (const QString& n : left)
                problems << QStringLiteral("named, though the merge names nothing there: ") + n;
    }

    // Apart: B's record with A's changes applied, field by field as stored.
    void checkApart() {
        QString error;
        const QStringList got = testing::WrittenFields(m_.table, &error);
        if (!error.isEmpty()) problems << QStringLiteral("the merged record cannot be written: ") + error;
        const QStringList want = testing::FieldTexts(expectedApart(t_));
        if (error.isEmpty() && got != want)
            problems << QStringLiteral("stored as\n    %1\n  expected\n    %2")
                            .arg(got.join(u"\n    "), want.join(u"\n    "));
    }

    const ThreeWay& t_;
    const MarcMerge& m_;
    std::unordered_map<int, RowTruth> rows_;
    std::map<int, const FieldVersion*> read_, theirs_, mine_;
    std::unordered_map<QString, std::vector<int>> byData_;  // the rows that ever held a text
    std::unordered_map<int, int> storedAt_;
    std::unordered_map<int, size_t> mergedOf_;  // field identity -> its (first) merged field
    std::vector<MergedField> merged_;
    QStringList required_;  // the names the merge rules ask for
    QStringList mayName_;   // names the merge rules leave open
};

QString report(const ThreeWay& t, const MarcMerge& m, const QStringList& problems, bool tables) {
    QString out =
        QStringLiteral("seed %1, shape %2 (%3):\n")
            .arg(t.seed)
            .arg(testing::ShapeName(t.shape), t.disjoint ? QStringLiteral("the sides touched different fields")
                                                         : QStringLiteral("both touched a field"));
    for (const QString& p : problems) out += QStringLiteral("  - ") + p + u'\n';
    if (!tables)
        return out +
               QStringLiteral("  (FOLIUM_MERGE_FIRST_SEED=%1 FOLIUM_MERGE_SEEDS=1 prints its tables)\n").arg(t.seed);
    out += QStringLiteral("what each side did:\n") + testing::DescribeEdits(t);
    out += QStringLiteral("as read:\n") + testing::DumpTable(t.asReadTable);
    out += QStringLiteral("stored (B):\n") + testing::DumpTable(t.stored);
    out += QStringLiteral("edited (A):\n") + testing::DumpTable(t.edited);
    out += QStringLiteral("merged:\n") + testing::DumpTable(m.table);
    out += QStringLiteral("collisions:\n");
    for (const Collision& c : m.collisions) out += QStringLiteral("  ") + named(c.name, c.stored) + u'\n';
    return out;
}

class RecordMergeRandom : public ::testing::TestWithParam<RecordShape> {};

TEST_P(RecordMergeRandom, KnownAnswer) {
    const int first = qEnvironmentVariableIsSet("FOLIUM_MERGE_FIRST_SEED")
                          ? qEnvironmentVariableIntValue("FOLIUM_MERGE_FIRST_SEED")
                          : 1;
    const int count =
        qEnvironmentVariableIsSet("FOLIUM_MERGE_SEEDS") ? qEnvironmentVariableIntValue("FOLIUM_MERGE_SEEDS") : 1000;
    int wrong = 0, apart = 0;
    for (int seed = first; seed < first + count; ++seed) {
        const ThreeWay t = testing::DrawThreeWay(unsigned(seed), GetParam());
        apart += t.disjoint;
        MarcMerge m;
        QStringList problems;
        try {
            m = MergeMarcTable(t.edited, t.asReadTable, t.stored);
        } catch (const std::exception& e) {
            problems << QStringLiteral("the merge threw: ") + QString::fromUtf8(e.what());
        }
        if (problems.isEmpty()) problems = Check(t, m).problems;
        if (problems.isEmpty()) continue;
        ++wrong;
        // The tables of a long record only for its first failing seed and a replayed one.
        const bool tables = t.asReadTable.rowCount() <= 100 || wrong == 1 || count == 1;
        ADD_FAILURE() << report(t, m, problems, tables).toStdString();
    }
    std::printf("%s: %d seeds, %d where the sides touched different fields, %d wrong\n",
                qPrintable(testing::ShapeName(GetParam())), count, apart, wrong);
    EXPECT_EQ(wrong, 0) << "seeds wrong of " << count;
    if (count >= 100) {  // both kinds drawn, in fair shares
        EXPECT_GT(apart, count / 5);
        EXPECT_GT(count - apart, count / 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RecordMergeRandom,
                         ::testing::Values(RecordShape::Mixed, RecordShape::Roles, RecordShape::Long),
                         [](const ::testing::TestParamInfo<RecordShape>& info) {
                             return testing::ShapeName(info.param).toStdString();
                         });

}  // namespace
}  // namespace folium::catsave
