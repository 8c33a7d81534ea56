/*
 * Draws random three-way cases for testing the record merge: a record as read, a version B stored
 * meanwhile, and a version A edited from the read one, each a list of fields with ids, together
 * with the edits each side made. Drawing runs its steps in a fixed order from one seeded
 * generator, so a seed and a shape always give the same case: the read record, the dealing of
 * fields to the sides, B's acts, moves, insertions and changed fields, B's record, and then A's
 * record, which may copy B's values. Fields and rows as read are numbered by position, while added
 * ones take ids from per-side counters that start at kTheirsAdded and kMineAdded. draw() writes
 * the read and stored records through the MARC writer and reader, builds A's table from the read
 * rows, and works out whether the two sides touched any common field.
 */
#include "random_records.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "cataloguing/marc/leader.h"
#include "cataloguing/marc/marc_error.h"

namespace folium::catsave::testing {

namespace {

// Six indicator pairs. otherIndicators picks from the five that differ from a given one.
const QStringList& indicatorValues() {
    static const QStringList values = {QStringLiteral("  "), QStringLiteral(" 0"), QStringLiteral(" 1"),
                                       QStringLiteral("0 "), QStringLiteral("1 "), QStringLiteral("10")};
    return values;
}

bool isRole(const QString& tag, const QString& code) {
    return tag == u"701" && code == u"4";
}

// What B does to a field as read.
enum class Act { None, Change, Delete, Move };
// Which side a field as read is dealt to.
enum Owner { Nobody = 0, Mine = 1, Theirs = 2, Both = 3 };

class Drawing {
public:
    Drawing(unsigned seed, RecordShape shape) : rng_(seed), shape_(shape) {}
    ThreeWay draw();

private:
    // ---- randomness and text ------------------------------------------
    int below(int n) { return n <= 1 ? 0 : int(rng_() % unsigned(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T>
    void shuffle(std::vector<T>& v) {
        // Each position from the end is swapped with one drawn from 0..i.
        for (int i = int(v.size()) - 1; i > 0; --i) std::swap(v[size_t(i)], v[size_t(below(i + 1))]);
    }
    bool isLong() const { return shape_ == RecordShape::Long; }
    // serial_ is shared by every drawn text, so no two texts are alike and each row as read can be
    // told apart by its data. The side letters m/b and 甲/乙 show which side wrote a value.
    QString serial(const QString& prefix) { return prefix + QString::number(++serial_); }
    QString readText(const QString& tag, const QString& code);
    QString changedText(bool theirs) {
        return serial(isLong() ? QString::fromUtf8(theirs ? "b" : "m") : QString::fromUtf8(theirs ? "乙" : "甲"));
    }
    QString addedText(bool theirs) {
        return serial(isLong() ? QString::fromUtf8(theirs ? "B" : "M") : QString::fromUtf8(theirs ? "乙新" : "甲新"));
    }
    QString otherIndicators(const QString& now);
    // A role word no $4 row of these versions of a field holds, or empty.
    QString freeRole(const std::vector<const FieldVersion*>& versions);

    // ---- the record as read ------------------------------------------------
    void addReadField(const QString& tag, const QString& indicators, const QStringList& codes);
    void drawAsRead();
    FieldVersion newField(bool theirs);
    RowVersion newRow(const QString& tag, bool theirs, const std::vector<const FieldVersion*>& versions);

    // ---- B ------------------------------------------------------------------
    bool anchor(int i) const { return act_[size_t(i)] == Act::None; }
    bool keptByTheirs(int i) const { return act_[size_t(i)] == Act::None || act_[size_t(i)] == Act::Change; }
    int fieldCount() const { return int(read_.size()); }
    void deal();
    void drawActs();
    void drawMoves();
    void drawTheirsInsertions();
    bool sameTagGoneAround(int gap, const QString& tag) const;
    bool isolated(int i) const;
    FieldVersion changeTheirs(int i);
    void buildTheirs();

    // ---- A ------------------------------------------------------------------
    const FieldVersion* theirsOf(int id) const;
    FieldVersion changeMine(int i);
    void buildMine();

    std::mt19937 rng_;
    RecordShape shape_;
    // nextTheirs_ and nextMine_ give ids to the fields and rows each side adds.
    int serial_ = 0, readRows_ = 0, nextTheirs_ = kTheirsAdded, nextMine_ = kMineAdded;
    int lastControl_ = -1;  // the last control field as read (-1: none); nothing is put before it
    // Whether deal gave some fields to both sides. It also decides A's 005 change, its tagless
    // rows, and whether A may add behind a field that B removed.
    bool overlap_ = false;
    QStringList roles_;
    RecordVersion read_, theirs_, mine_;
    std::vector<Owner> owner_;
    std::vector<Act> act_;
    std::map<int, int> moveGap_;                             // B's moved field -> its gap
    std::vector<std::pair<FieldVersion, int>> theirsAdded_;  // B's new field and its gap
    std::map<int, FieldVersion> theirsChanged_;              // B's version of a field it changed
    // Ids of rows as read that B moved within their field.
    std::set<int> theirsMovedRows_;
    // Texts of rows that A adds with no tag at all.
    QStringList tagless_;
};

QString Drawing::readText(const QString& tag, const QString& code) {
    // Long records get only "s" or "x" with the serial. A 005 gets a fixed-width stamp with the
    // serial padded to ten digits. Other rows get a label by tag and code, or "值", followed by the
    // serial.
    if (isLong()) return serial(code == u"a" ? QStringLiteral("s") : QStringLiteral("x"));
    if (tag == u"005") return QStringLiteral("2026%1.0").arg(++serial_, 10, 10, QLatin1Char('0'));
    static const std::map<QString, QString> labels = {
        {QStringLiteral("001"), QStringLiteral("KZ")},      {QStringLiteral("200a"), QStringLiteral("题名")},
        {QStringLiteral("200f"), QStringLiteral("责任者")}, {QStringLiteral("210a"), QStringLiteral("出版地")},
        {QStringLiteral("210c"), QStringLiteral("出版者")}, {QStringLiteral("210d"), QStringLiteral("年")},
        {QStringLiteral("606a"), QStringLiteral("主题")},   {QStringLiteral("606x"), QStringLiteral("复分")},
        {QStringLiteral("701a"), QStringLiteral("姓名")},   {QStringLiteral("801a"), QStringLiteral("CN")},
        {QStringLiteral("801b"), QStringLiteral("馆")},     {QStringLiteral("801c"), QStringLiteral("日期")}};
    const auto it = labels.find(tag + code);
    return serial(it == labels.end() ? QStringLiteral("值") : it->second);
}

QString Drawing::otherIndicators(const QString& now) {
    // Removing the current value from the six leaves five, so the value drawn always differs from
    // it.
    QStringList others = indicatorValues();
    others.removeAll(now);
    return others.at(below(int(others.size())));
}

QString Drawing::freeRole(const std::vector<const FieldVersion*>& versions) {
    QStringList free = roles_;
    // Null versions are skipped, so a null from theirsOf for a field B deleted does no harm.
    for (const FieldVersion* f : versions)
        if (f)
            for (const RowVersion& r : f->rows)
                if (isRole(f->tag, r.code)) free.removeAll(r.data);
    return free.isEmpty() ? QString() : free.at(below(int(free.size())));
}

void Drawing::addReadField(const QString& tag, const QString& indicators, const QStringList& codes) {
    FieldVersion f;
    // A field's id is its index. Row ids count rows across the whole record from 0, so they equal
    // each row's position in the read table, which draw() checks against readAt. Control fields
    // drop their indicators.
    f.id = fieldCount();
    f.tag = tag;
    f.indicators = marc::isControlTag(tag) ? QString() : indicators;
    for (const QString& code : codes)
        f.rows.push_back(
            {readRows_++, code, isRole(tag, code) ? roles_.at(below(int(roles_.size()))) : readText(tag, code)});
    read_.push_back(std::move(f));
}

void Drawing::drawAsRead() {
    std::vector<QString> words = {QStringLiteral("著"), QStringLiteral("编"), QStringLiteral("译"),
                                  QStringLiteral("校")};
    shuffle(words);
    // Keeps two to four of the four role words.
    words.resize(size_t(2 + below(3)));
    roles_ = QStringList(words.begin(), words.end());
    const auto indicators = [this] { return indicatorValues().at(below(int(indicatorValues().size()))); };
    const QString a = QStringLiteral("a"), x = QStringLiteral("x");
    switch (shape_) {
        // Twenty fields in all: 001, 005, 200, 210, then 4 to 11 subject fields, then 701 fields
        // up to index 15, so 4 subjects give 11 701 fields, and last 801. lastControl_ is 1, so
        // nothing is added before 005. Roles and Long have no control field, so lastControl_ stays
        // -1 and gap -1, before the first field, stays open.
        case RecordShape::Mixed: {
            addReadField(QStringLiteral("001"), {}, {QString()});
            addReadField(QStringLiteral("005"), {}, {QString()});
            lastControl_ = 1;
            addReadField(QStringLiteral("200"), QStringLiteral("1 "), {a, QStringLiteral("f")});
            addReadField(QStringLiteral("210"), indicators(), {a, QStringLiteral("c"), QStringLiteral("d")});
            const int subjects = 4 + below(8);
            for (int i = 0; i < subjects; ++i) {
                // Six draws in ten give $a$x, two give $a alone, and two give $a$x$x.
                const int kind = below(10);
                addReadField(QStringLiteral("606"), indicators(),
                             kind < 6   ? QStringList{a, x}
                             : kind < 8 ? QStringList{a}
                                        : QStringList{a, x, x});
            }
            for (int i = subjects; i < 15; ++i)
                addReadField(QStringLiteral("701"), indicators(), {a, QStringLiteral("4")});
            addReadField(QStringLiteral("801"), QStringLiteral(" 0"), {a, QStringLiteral("b"), QStringLiteral("c")});
            break;
        }
        case RecordShape::Roles:
            for (int i = 0; i < 20; ++i)
                addReadField(QStringLiteral("701"), chance(50) ? QStringLiteral(" 0") : QStringLiteral(" 1"),
                             {a, QStringLiteral("4")});
            break;
        case RecordShape::Long:
            for (int i = 0; i < 1500; ++i) addReadField(QStringLiteral("606"), QStringLiteral(" 0"), {a, x});
            break;
    }
}

RowVersion Drawing::newRow(const QString& tag, bool theirs, const std::vector<const FieldVersion*>& versions) {
    int& next = theirs ? nextTheirs_ : nextMine_;
    // Four in ten 701 rows become a $4 whose role no given version holds. If none is free, the row
    // falls back to $9. The tag must be a key of the map, which holds for the fields deal hands
    // out and for newField's tags.
    if (tag == u"701" && chance(40)) {
        const QString role = freeRole(versions);
        if (!role.isEmpty()) return {next++, QStringLiteral("4"), role};
    }
    static const std::map<QString, QStringList> codes = {
        {QStringLiteral("200"), {QStringLiteral("e")}},
        {QStringLiteral("210"), {QStringLiteral("g")}},
        {QStringLiteral("606"), {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}},
        {QStringLiteral("701"), {QStringLiteral("9")}},
        {QStringLiteral("801"), {QStringLiteral("g")}}};
    const QStringList& choice = codes.at(tag);
    return {next++, choice.at(below(int(choice.size()))), addedText(theirs)};
}

FieldVersion Drawing::newField(bool theirs) {
    int& next = theirs ? nextTheirs_ : nextMine_;
    FieldVersion f;
    // The field's id and its rows' ids come from one counter: a field numbered n gets rows n+1 and
    // n+2.
    f.id = next++;
    f.tag = shape_ == RecordShape::Roles || (shape_ == RecordShape::Mixed && chance(50)) ? QStringLiteral("701")
                                                                                         : QStringLiteral("606");
    f.indicators = isLong() ? QStringLiteral(" 0") : indicatorValues().at(below(int(indicatorValues().size())));
    f.rows.push_back({next++, QStringLiteral("a"), addedText(theirs)});
    if (f.tag == u"701")
        f.rows.push_back({next++, QStringLiteral("4"), roles_.at(below(int(roles_.size())))});
    else
        f.rows.push_back({next++, QStringLiteral("x"), addedText(theirs)});
    return f;
}

void Drawing::deal() {
    std::vector<int> fields;
    // Long draws 1 to 3 stretches, each starting below fieldCount() - 40 so it fits inside the
    // 1500 fields. Overlapping stretches merge in the set, so at most 120 fields are dealt.
    if (isLong()) {
        // A few stretches of 40 fields, so that the edits of a long record meet.
        std::set<int> near;
        for (int n = 1 + below(3); n > 0; --n)
            for (int i = below(fieldCount() - 40), end = i + 40; i < end; ++i) near.insert(i);
        fields.assign(near.begin(), near.end());
    } else {
        for (int i = 0; i < fieldCount(); ++i)
            if (!marc::isControlTag(read_[size_t(i)].tag)) fields.push_back(i);
    }
    // Owners are handed out in turn from one shuffled list, so each field gets at most one owner
    // value, and a field is Both only when overlap_ is set. Each side gets 0 to 5 fields, or 0 to
    // 12 for Long.
    shuffle(fields);
    overlap_ = chance(50);
    const int most = isLong() ? 13 : 6;
    const int both = overlap_ ? 1 + below(3) : 0, mine = below(most), theirs = below(most);
    owner_.assign(read_.size(), Nobody);
    size_t k = 0;
    for (int n = 0; n < both && k < fields.size(); ++n) owner_[size_t(fields[k++])] = Both;
    for (int n = 0; n < mine && k < fields.size(); ++n) owner_[size_t(fields[k++])] = Mine;
    for (int n = 0; n < theirs && k < fields.size(); ++n) owner_[size_t(fields[k++])] = Theirs;
}

void Drawing::drawActs() {
    act_.assign(read_.size(), Act::None);
    for (int i = 0; i < fieldCount(); ++i) {
        if (read_[size_t(i)].tag == u"005") act_[size_t(i)] = Act::Change;  // every store sets the time anew
        // Only fields with the Theirs bit get an act from B: a change for draws below 55, a
        // deletion below 80, otherwise a move. The 005 is marked before this check because it is
        // never dealt.
        if (!(owner_[size_t(i)] & Theirs)) continue;
        const int r = below(100);
        act_[size_t(i)] = r < 55 ? Act::Change : r < 80 ? Act::Delete : Act::Move;
    }
}

// A move passes more fields B leaves alone than there are moves, so that the
// fields B kept in their order are told from the ones it moved.
void Drawing::drawMoves() {
    // Moves are counted before any is turned into a change. A move turned into a change is still
    // not an anchor, so the prefix counts stay right.
    const int moves = int(std::count(act_.begin(), act_.end(), Act::Move));
    std::vector<int> anchorsBefore(read_.size() + 1, 0);  // anchors among the fields as read before index k
    // anchorsBefore[k] counts the anchors among fields 0..k-1, so anchorsIn(from, to) counts those
    // in from..to.
    for (int k = 0; k < fieldCount(); ++k) anchorsBefore[size_t(k) + 1] = anchorsBefore[size_t(k)] + anchor(k);
    const auto anchorsIn = [&](int from, int to) {
        return to < from ? 0 : anchorsBefore[size_t(to) + 1] - anchorsBefore[size_t(from)];
    };
    for (int i = 0; i < fieldCount(); ++i) {
        if (act_[size_t(i)] != Act::Move) continue;
        std::vector<int> gaps;
        // Gap g means after field g, and the search starts at lastControl_. Gaps after fields B
        // deletes or moves are skipped, because buildTheirs only places fields after the fields it
        // keeps.
        for (int g = lastControl_; g < fieldCount(); ++g) {
            if (g == i || (g >= 0 && !keptByTheirs(g))) continue;
            // For moves = 1, i = 5 and g = 8, the count covers fields 6..8; three untouched fields
            // give 3 > 1, so gap 8 is taken. For g = i - 1 the count covers i..i-1, which is none,
            // so a field never lands back in its own place.
            const int passed = g > i ? anchorsIn(i + 1, g) : anchorsIn(g + 1, i - 1);
            if (passed > moves) gaps.push_back(g);
        }
        if (gaps.empty())
            act_[size_t(i)] = Act::Change;
        else
            moveGap_[i] = gaps[size_t(below(int(gaps.size())))];
    }
}

// Whether a field of `tag` B removed (or moved away) stands between the
// fields B left alone around gap `gap`: a field of that tag added there would
// read as that field changed.
bool Drawing::sameTagGoneAround(int gap, const QString& tag) const {
    // Widens to the nearest anchor on each side. low may reach -1 and high may reach fieldCount().
    int low = gap, high = gap + 1;
    while (low >= 0 && !anchor(low)) --low;
    while (high < fieldCount() && !anchor(high)) ++high;
    for (int j = low + 1; j < high; ++j)
        if ((act_[size_t(j)] == Act::Delete || act_[size_t(j)] == Act::Move) && read_[size_t(j)].tag == tag)
            return true;
    return false;
}

void Drawing::drawTheirsInsertions() {
    // B adds 0 to 2 fields. Each gets up to ten tries at a gap and is dropped if all ten fail.
    const int count = below(3);
    for (int n = 0; n < count; ++n) {
        const FieldVersion f = newField(true);
        for (int tries = 0; tries < 10; ++tries) {
            // With lastControl_ = 1 and 20 fields this gives gaps 1..19; with -1 it gives gaps
            // -1..fieldCount()-1.
            const int gap = lastControl_ + below(fieldCount() - lastControl_);
            if ((gap >= 0 && !keptByTheirs(gap)) || sameTagGoneAround(gap, f.tag)) continue;
            theirsAdded_.emplace_back(f, gap);
            break;
        }
    }
}

// The only field B touches between two fields it leaves alone, nothing added
// beside it: B may change every row of it and it still reads as that field.
bool Drawing::isolated(int i) const {
    const auto occupied = [this](int gap) {
        for (const auto& [f, g] : theirsAdded_)
            if (g == gap) return true;
        for (const auto& [f, g] : moveGap_)
            if (g == gap) return true;
        return false;
    };
    // Gaps i-1 and i are the two sides of field i. A field added or moved into either one ends the
    // isolation.
    return (i == 0 || anchor(i - 1)) && (i + 1 == fieldCount() || anchor(i + 1)) && !occupied(i - 1) && !occupied(i);
}

FieldVersion Drawing::changeTheirs(int i) {
    const FieldVersion& read = read_[size_t(i)];
    FieldVersion f = read;
    if (marc::isControlTag(f.tag)) {
        // A control field has a single row, which takes fresh text; for a 005 that is a new stamp.
        f.rows[0].data = readText(f.tag, {});
        return f;
    }
    const bool alone = isolated(i), both = owner_[size_t(i)] == Both;
    std::set<int> touched;
    // A row of a code deleted and one of that code added read as that row
    // changed: B does one of the three to the rows of a code.
    std::set<QString> changedCodes, deletedCodes, insertedCodes;
    bool movedRow = false;
    // Whether a row of unique text as read stays as it was once `row` changes.
    const auto keepsUniqueRow = [&](int row) {
        for (const RowVersion& r : f.rows)
            if (r.id != row && r.id < kTheirsAdded && !touched.count(r.id) && !isRole(f.tag, r.code)) return true;
        return false;
    };
    const auto pickReadRow = [&]() -> int {
        std::vector<int> at;
        for (int k = 0; k < int(f.rows.size()); ++k)
            if (f.rows[size_t(k)].id < kTheirsAdded && !touched.count(f.rows[size_t(k)].id)) at.push_back(k);
        return at.empty() ? -1 : at[size_t(below(int(at.size())))];
    };
    // One to three operations are drawn and any of them may be skipped, so the number of edits
    // varies.
    const int ops = 1 + below(3);
    for (int op = 0; op < ops; ++op) {
        switch (below(5)) {
            case 0: {  // change a row
                const int k = pickReadRow();
                if (k < 0 || movedRow) break;
                RowVersion& r = f.rows[size_t(k)];
                if (deletedCodes.count(r.code) || insertedCodes.count(r.code) ||
                    (!isRole(f.tag, r.code) && !keepsUniqueRow(r.id) && !alone))
                    break;
                const QString value = isRole(f.tag, r.code) ? freeRole({&read, &f}) : changedText(true);
                if (value.isEmpty()) break;
                touched.insert(r.id);
                changedCodes.insert(r.code);
                r.data = value;
                break;
            }
            case 1: {  // delete a row
                const int k = pickReadRow();
                // A field needs two rows before one is deleted, so it never ends up empty.
                if (k < 0 || movedRow || f.rows.size() < 2) break;
                const RowVersion& r = f.rows[size_t(k)];
                if (changedCodes.count(r.code) || insertedCodes.count(r.code) ||
                    (!isRole(f.tag, r.code) && !keepsUniqueRow(r.id) && !alone))
                    break;
                touched.insert(r.id);
                deletedCodes.insert(r.code);
                f.rows.erase(f.rows.begin() + k);
                break;
            }
            case 2: {  // insert a row
                if (movedRow) break;
                const RowVersion r = newRow(f.tag, true, {&read, &f});
                if (changedCodes.count(r.code) || deletedCodes.count(r.code)) break;
                insertedCodes.insert(r.code);
                f.rows.insert(f.rows.begin() + below(int(f.rows.size()) + 1), r);
                break;
            }
            case 3: {  // move a row, the only change of its rows, in a field A leaves alone
                // A row is moved only in a field A will not touch, as the first edit, while the
                // rows still match the read rows. Any later row edit is then refused.
                if (both || !touched.empty() || f.rows != read.rows || f.rows.size() < 2) break;
                const int from = below(int(f.rows.size()));
                // The target is drawn from n - 1 positions and stepped past the source. With three
                // rows and a source of 1, a draw of 0 stays 0 and a draw of 1 becomes 2.
                int to = below(int(f.rows.size()) - 1);
                if (to >= from) ++to;
                const RowVersion r = f.rows[size_t(from)];
                f.rows.erase(f.rows.begin() + from);
                f.rows.insert(f.rows.begin() + to, r);
                theirsMovedRows_.insert(r.id);
                movedRow = true;
                break;
            }
            default:
                f.indicators = otherIndicators(f.indicators);
                break;
        }
    }
    // When every operation was skipped, the indicators change, so a field marked Change always
    // differs from the read one.
    if (f == read) f.indicators = otherIndicators(f.indicators);
    return f;
}

void Drawing::buildTheirs() {
    // Moved fields go in as their read version. Every group has a place, because no gap after a
    // field B drops is ever chosen. Within one gap the order is shuffled.
    std::map<int, std::vector<FieldVersion>> inGap;
    for (const auto& [f, gap] : theirsAdded_) inGap[gap].push_back(f);
    for (const auto& [i, gap] : moveGap_) inGap[gap].push_back(read_[size_t(i)]);
    const auto place = [&](int gap) {
        auto it = inGap.find(gap);
        if (it == inGap.end()) return;
        shuffle(it->second);
        for (FieldVersion& f : it->second) theirs_.push_back(std::move(f));
    };
    place(-1);
    for (int i = 0; i < fieldCount(); ++i) {
        if (!keptByTheirs(i)) continue;
        theirs_.push_back(act_[size_t(i)] == Act::Change ? theirsChanged_.at(i) : read_[size_t(i)]);
        place(i);
    }
}

const FieldVersion* Drawing::theirsOf(int id) const {
    // Returns null when B deleted the field. A moved field keeps its id, so it is still found.
    for (const FieldVersion& f : theirs_)
        if (f.id == id) return &f;
    return nullptr;
}

FieldVersion Drawing::changeMine(int i) {
    const FieldVersion& read = read_[size_t(i)];
    // Called for Mine and Both fields. For a field dealt to Mine alone, B's version is the read
    // one, so B's values are never copied there.
    const FieldVersion* theirs = theirsOf(read.id);
    FieldVersion f = read;
    std::set<int> touched;
    const auto theirsValue = [&](int id) -> const RowVersion* {
        if (theirs)
            for (const RowVersion& r : theirs->rows)
                if (r.id == id) return &r;
        return nullptr;
    };
    const int ops = 1 + below(3);
    for (int op = 0; op < ops; ++op) {
        // Recomputed for each operation, leaving out rows A already touched and rows it added.
        std::vector<int> at;
        for (int k = 0; k < int(f.rows.size()); ++k)
            if (f.rows[size_t(k)].id < kTheirsAdded && !touched.count(f.rows[size_t(k)].id)) at.push_back(k);
        switch (below(4)) {
            case 0: {  // change a row: now and then to the value B gave it
                if (at.empty()) break;
                RowVersion& r = f.rows[size_t(at[size_t(below(int(at.size())))])];
                const RowVersion* t = theirsValue(r.id);
                const QString read0 = r.data;
                QString value;
                // Three times in ten, a row B changed takes B's value, so both sides make the same
                // change.
                if (t && t->data != read0 && chance(30))
                    value = t->data;
                else
                    value = isRole(f.tag, r.code) ? freeRole({&read, theirs, &f}) : changedText(false);
                if (value.isEmpty()) break;
                touched.insert(r.id);
                r.data = value;
                break;
            }
            case 1: {  // delete a row, now and then one B deleted too; one row as read stays
                const auto readRows = std::count_if(f.rows.begin(), f.rows.end(),
                                                    [](const RowVersion& r) { return r.id < kTheirsAdded; });
                // readRows counts the rows as read still in the field. Needing two means at least
                // one row as read stays.
                if (at.empty() || readRows < 2) break;
                int k = at[size_t(below(int(at.size())))];
                // Three times in ten, the last candidate row that B no longer has is chosen, so
                // both sides delete it.
                if (theirs && chance(30))
                    for (int j : at)
                        if (!theirsValue(f.rows[size_t(j)].id)) k = j;
                touched.insert(f.rows[size_t(k)].id);
                f.rows.erase(f.rows.begin() + k);
                break;
            }
            case 2: {  // add a row
                const RowVersion r = newRow(f.tag, false, {&read, theirs, &f});
                f.rows.insert(f.rows.begin() + below(int(f.rows.size()) + 1), r);
                break;
            }
            default:
                // Three times in ten, when B changed the indicators, A takes B's new ones.
                f.indicators = theirs && theirs->indicators != read.indicators && chance(30)
                                   ? theirs->indicators
                                   : otherIndicators(f.indicators);
                break;
        }
    }
    if (f == read) f.indicators = otherIndicators(f.indicators);
    return f;
}

void Drawing::buildMine() {
    for (int i = 0; i < fieldCount(); ++i) {
        // Fields not dealt to A are copied as read. A drops one in four of its own fields.
        if (!(owner_[size_t(i)] & Mine)) {
            mine_.push_back(read_[size_t(i)]);
            continue;
        }
        if (chance(25)) continue;  // deleted
        mine_.push_back(changeMine(i));
    }
    // B always changes the 005. In three in ten overlapping Mixed draws A changes it too, so both
    // sides touch a control field.
    if (shape_ == RecordShape::Mixed && overlap_ && chance(30))
        for (FieldVersion& f : mine_)
            if (f.tag == u"005") f.rows[0].data = QStringLiteral("2026%1.9").arg(++serial_, 10, 10, QLatin1Char('0'));
    const int count = below(3);
    for (int n = 0; n < count; ++n) {
        const FieldVersion f = newField(false);
        for (int tries = 0; tries < 10; ++tries) {
            // The position runs from just after the last control field to the end. The gap is the
            // id of the nearest read field above it, skipping A's own added fields, or -1 when
            // there is none.
            const int first = lastControl_ + 1, at = first + below(int(mine_.size()) - first + 1);
            int gap = -1;
            for (int k = at - 1; k >= 0 && gap < 0; --k)
                if (mine_[size_t(k)].id < kTheirsAdded) gap = mine_[size_t(k)].id;
            // Where the two sides touch different fields, A adds nothing right
            // after a field B deleted or moved away.
            if (!overlap_ && gap >= 0 && !keptByTheirs(gap)) continue;
            mine_.insert(mine_.begin() + at, f);
            break;
        }
    }
    // One in five overlapping Mixed draws adds a row with no tag.
    if (shape_ == RecordShape::Mixed && overlap_ && chance(20)) tagless_ << addedText(false);
}

// What `side` did against `read`; `moved`: the fields and rows it moved.
SideEdits editsOf(const RecordVersion& read, const RecordVersion& side, const std::set<int>& moved,
                  const std::set<int>& movedRows) {
    // A moved field is recorded only as moved, and its rows are not compared. Rows with ids from
    // kTheirsAdded on count as inserted. Any change puts the field in changedFields.
    SideEdits e;
    std::map<int, const FieldVersion*> byId;
    for (const FieldVersion& f : side) byId[f.id] = &f;
    for (const FieldVersion& f : read) {
        const auto it = byId.find(f.id);
        if (it == byId.end()) {
            e.deletedFields.insert(f.id);
            continue;
        }
        if (moved.count(f.id)) {
            e.movedFields.insert(f.id);
            continue;
        }
        const FieldVersion& s = *it->second;
        bool changed = false;
        if (s.indicators != f.indicators) {
            e.indicatorFields.insert(f.id);
            changed = true;
        }
        std::map<int, QString> now;
        for (const RowVersion& r : s.rows) now[r.id] = r.data;
        for (const RowVersion& r : f.rows) {
            const auto n = now.find(r.id);
            if (n == now.end())
                e.deletedRows.insert(r.id), changed = true;
            else if (n->second != r.data)
                e.changedRows.insert(r.id), changed = true;
            if (movedRows.count(r.id)) e.movedRows.insert(r.id), changed = true;
        }
        for (const RowVersion& r : s.rows)
            if (r.id >= kTheirsAdded) e.insertedRows.insert(r.id), changed = true;
        if (changed) e.changedFields.insert(f.id);
    }
    // Walking the side in order, each added or moved field gets the id of the latest read field
    // kept in place before it, or -1 at the top. Read ids are indices, so this is the same gap
    // numbering as moveGap_.
    int lastKept = -1;
    for (const FieldVersion& f : side) {
        if (f.id < kTheirsAdded && !moved.count(f.id)) {
            lastKept = f.id;
            continue;
        }
        if (f.id >= kTheirsAdded) e.insertedFields.insert(f.id);
        e.gapOf[f.id] = lastKept;
    }
    return e;
}

// The rows of a record, each field's first row marked.
marc::MarcFieldTable tableOf(const RecordVersion& record) {
    // Each row carries its field's tag and indicators, and only a field's first row is marked as
    // its start.
    std::vector<marc::MarcRow> rows;
    for (const FieldVersion& f : record)
        for (size_t k = 0; k < f.rows.size(); ++k) {
            marc::MarcRow r;
            r.tag = f.tag;
            r.code = f.rows[k].code;
            r.data = f.rows[k].data;
            r.indicators = f.indicators;
            r.fieldStart = k == 0;
            rows.push_back(std::move(r));
        }
    marc::MarcFieldTable t;
    t.setRows(std::move(rows));
    return t;
}

// The table written and read back, as the record reader gives it.
marc::MarcFieldTable asStored(const RecordVersion& record) {
    marc::Leader leader;
    marc::MarcFieldTable back;
    const QString error = back.LoadMarcRecord(tableOf(record).MakeMarcRecord(leader), leader);
    size_t rows = 0;
    for (const FieldVersion& f : record) rows += f.rows.size();
    // The draw fails with logic_error if the reader reports an error or returns a different number
    // of rows, so no test runs on a table the round trip changed.
    if (!error.isEmpty() || size_t(back.rowCount()) != rows)
        throw std::logic_error("random record not read back as written: " + error.toStdString());
    return back;
}

QString idList(const std::set<int>& ids) {
    QStringList out;
    for (int id : ids) out << QString::number(id);
    return out.join(QLatin1Char(' '));
}

ThreeWay Drawing::draw() {
    // The order matters. changeTheirs runs after the moves and insertions because isolated() reads
    // moveGap_ and theirsAdded_. buildTheirs looks up theirsChanged_ for every Change field.
    // buildMine comes last because changeMine reads B's fields.
    drawAsRead();
    deal();
    drawActs();
    drawMoves();
    drawTheirsInsertions();
    for (int i = 0; i < fieldCount(); ++i)
        if (act_[size_t(i)] == Act::Change) theirsChanged_.emplace(i, changeTheirs(i));
    buildTheirs();
    buildMine();

    ThreeWay t;
    t.shape = shape_;
    t.asRead = read_;
    t.theirs = theirs_;
    t.mine = mine_;
    std::set<int> moved;
    for (const auto& [i, gap] : moveGap_) moved.insert(i);
    t.b = editsOf(read_, theirs_, moved, theirsMovedRows_);
    // A moves nothing, so its edits take empty moved sets.
    t.a = editsOf(read_, mine_, {}, {});
    t.tagless = tagless_;

    // disjoint ends false if A adds tagless rows, touches any control field, touches a non-control
    // field B touched, or adds a field right after one B deleted or moved away.
    t.disjoint = tagless_.isEmpty();
    for (const FieldVersion& f : read_) {
        const bool control = marc::isControlTag(f.tag);
        if (control && t.a.touched(f.id)) t.disjoint = false;
        if (!control && t.b.touched(f.id) && t.a.touched(f.id)) t.disjoint = false;
    }
    for (const auto& [f, gap] : t.a.gapOf)
        if (gap >= 0 && (t.b.deletedFields.count(gap) || t.b.movedFields.count(gap))) t.disjoint = false;

    if (isLong()) {
        // The long record as read is the same whatever the seed: read once.
        static const marc::MarcFieldTable longAsRead = asStored(read_);
        t.asReadTable = longAsRead;
    } else {
        t.asReadTable = asStored(read_);
    }
    t.stored = asStored(theirs_);
    // B's row ids in the order of the stored table, which asStored checked has the same number of
    // rows.
    for (const FieldVersion& f : theirs_)
        for (const RowVersion& r : f.rows) t.storedIds.push_back(r.id);
    // A's table as the editor leaves it: the rows he kept as read (readAt
    // theirs), his own rows with -1, each field's first row marked.
    std::vector<marc::MarcRow> rows;
    for (const FieldVersion& f : mine_)
        for (size_t k = 0; k < f.rows.size(); ++k) {
            const RowVersion& v = f.rows[k];
            marc::MarcRow r;
            if (v.id < kTheirsAdded) {
                // The row id is its position in the read table, so the read row brings its readAt.
                // Its data, and for fields that are not control fields its indicators, are then
                // replaced with A's.
                r = t.asReadTable.row(v.id);
                if (r.readAt != v.id) throw std::logic_error("the reader numbers its rows otherwise");
            } else {
                r.tag = f.tag;
                r.code = v.code;
                r.readAt = -1;
            }
            r.data = v.data;
            if (!marc::isControlTag(f.tag)) r.indicators = f.indicators;
            r.fieldStart = k == 0;
            rows.push_back(std::move(r));
        }
    // Tagless rows go at the end with only a code and data.
    for (const QString& data : tagless_) {
        marc::MarcRow r;
        r.code = QStringLiteral("a");
        r.data = data;
        rows.push_back(std::move(r));
    }
    t.edited.setRows(std::move(rows));
    return t;
}

}  // namespace

bool SideEdits::touched(int field) const {
    // Indicator-only changes also enter changedFields in editsOf, so they count as touched.
    return changedFields.count(field) || deletedFields.count(field) || movedFields.count(field);
}

QString ShapeName(RecordShape shape) {
    switch (shape) {
        case RecordShape::Mixed:
            return QStringLiteral("Mixed");
        case RecordShape::Roles:
            return QStringLiteral("Roles");
        case RecordShape::Long:
            return QStringLiteral("Long");
    }
    return {};
}

ThreeWay DrawThreeWay(unsigned seed, RecordShape shape) {
    // The seed is kept in the result; the same seed and shape draw the same case again.
    ThreeWay t = Drawing(seed, shape).draw();
    t.seed = seed;
    return t;
}

QString FieldText(const FieldVersion& field) {
    QString text = field.tag;
    // For example, 701 with " 0" and rows aX and 4Y gives "701[ 0]$aX$4Y"; control fields get no
    // brackets.
    if (!marc::isControlTag(field.tag)) text += QLatin1Char('[') + field.indicators + QLatin1Char(']');
    for (const RowVersion& r : field.rows) text += QLatin1Char('$') + r.code + r.data;
    return text;
}

QStringList FieldTexts(const RecordVersion& record) {
    QStringList out;
    for (const FieldVersion& f : record) out << FieldText(f);
    return out;
}

QStringList WrittenFields(const marc::MarcFieldTable& table, QString* error) {
    // error must point to a QString. The reader's error or a MarcError's message lands there, and
    // an empty list is returned in that case.
    marc::MarcFieldTable copy = table, back;
    marc::Leader leader;
    try {
        *error = back.LoadMarcRecord(copy.MakeMarcRecord(leader), leader);
    } catch (const marc::MarcError& e) {
        *error = e.message();
    }
    if (!error->isEmpty()) return {};
    RecordVersion fields;
    for (const marc::MarcRow& r : back.rows()) {
        // A field opens at each marked row, and the first row opens one even without a mark. Ids
        // are -1 because only the texts are compared.
        if (r.fieldStart || fields.empty()) fields.push_back({-1, r.tag, r.indicators, {}});
        fields.back().rows.push_back({-1, r.code, r.data});
    }
    return FieldTexts(fields);
}

QString DumpTable(const marc::MarcFieldTable& table) {
    QString out;
    // One line per row, with its readAt and a start mark for a field's first row.
    for (const marc::MarcRow& r : table.rows())
        out += QStringLiteral("  %1 [%2] $%3 %4  readAt=%5%6\n")
                   .arg(r.tag, r.indicators, r.code, r.data)
                   .arg(r.readAt)
                   .arg(r.fieldStart ? QStringLiteral(" start") : QString());
    return out;
}

QString DescribeEdits(const ThreeWay& t) {
    QString out;
    // B's edits come first and A's second, one line each.
    for (const auto& [side, e] : {std::pair{"B", &t.b}, std::pair{"A", &t.a}}) {
        out += QStringLiteral(
                   "  %1: rows changed {%2} deleted {%3} inserted {%4} moved {%5}; fields changed {%6} "
                   "indicators {%7} deleted {%8} inserted {%9}")
                   .arg(QString::fromLatin1(side), idList(e->changedRows), idList(e->deletedRows),
                        idList(e->insertedRows), idList(e->movedRows), idList(e->changedFields),
                        idList(e->indicatorFields), idList(e->deletedFields), idList(e->insertedFields));
        out += QStringLiteral(" moved {%1}; gaps").arg(idList(e->movedFields));
        for (const auto& [f, gap] : e->gapOf) out += QStringLiteral(" %1→%2").arg(f).arg(gap);
        out += QLatin1Char('\n');
    }
    if (!t.tagless.isEmpty()) out += QStringLiteral("  A's rows without a tag: ") + t.tagless.join(u' ') + u'\n';
    return out;
}

}  // namespace folium::catsave::testing
