/*
 * Reads and writes the subscriber rows of qkdh and derives from them the expected copies of each
 * issue, which are stored through the registered upd_qksl routine. Reads turn each row into a
 * Subscriber. Writes go through as-read guards that compare the stored fields with the copy the
 * form read, inside a transaction that also recounts. calc_ydsl is the shared recount step:
 * expectedCopies sums in memory, then one routine call per issue writes the sums.
 */
#include "subscribers.h"

#include "form_numbers.h"

#include "catalogue.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/guard/procedures.h"
#include "common/db/guard/recordset.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/row.h"

#include <limits>

namespace folium::periodicals {

namespace {

// id comes first, so mid(1) of this list and setValue(c + 1) line up with the eight values of
// fieldValues; changing either order means changing the other.
const QString kSubscriberColumns = QStringLiteral("id,dhhm,dhxm,qkbh,dysj,dyqs,dysl,je,bz");

// A Null column gives nullopt rather than 0, so a missing issue count stays distinct from zero.
std::optional<int> optionalInt(const db::Row& r, const char* column) {
    if (r.isNull(QString::fromLatin1(column))) return std::nullopt;
    return int(r.integer(QString::fromLatin1(column)));
}

QVariant intValue(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }

// An invalid date and a missing amount are written as Null, the same values the reads turn back
// into an invalid date and nullopt.
QVariantList fieldValues(const Subscriber& s) {
    return {s.dhhm, s.dhxm, s.qkbh, s.dysj.isValid() ? QVariant(s.dysj) : QVariant(), intValue(s.dyqs),
            intValue(s.dysl), s.je ? s.je->toDbValue() : QVariant(), s.bz};
}

}  // namespace

QStringList Subscriber::texts() const {
    auto number = [](const std::optional<int>& v) { return v ? QString::number(*v) : QString(); };
    return {dhhm, dhxm, QString::number(qkbh), db::dateText(dysj), number(dyqs), number(dysl),
            je ? plainMoney(*je) : QString(), bz};
}

QList<Subscriber> readSubscribers(db::Database& db, int qkid) {
    const db::ResultTable t =
        db.select(QStringLiteral("select ") + kSubscriberColumns + QStringLiteral(" from qkdh where qkbh=? order by id"), {qkid});
    QList<Subscriber> out;
    for (int i = 0; i < t.rowCount(); ++i) {
        const db::Row r = t.row(i);
        Subscriber s;
        s.id = int(r.integer("id"));
        s.dhhm = r.text("dhhm");
        s.dhxm = r.text("dhxm");
        s.qkbh = int(r.integer("qkbh"));
        s.dysj = r.date("dysj");
        s.dyqs = optionalInt(r, "dyqs");
        s.dysl = optionalInt(r, "dysl");
        if (!r.isNull("je")) s.je = r.money("je");
        s.bz = r.text("bz");
        out << s;
    }
    return out;
}

// Grouping on both columns gives distinct pairs, and each list is sorted by pinyin; a pair with an
// empty number still adds its name.
KnownSubscribers knownSubscribers(db::Database& db) {
    const db::ResultTable t = db.select(
        QStringLiteral("select dhhm,dhxm from qkdh group by dhhm,dhxm order by dhhm collate pinyin,dhxm collate pinyin"));
    KnownSubscribers out;
    for (int i = 0; i < t.rowCount(); ++i) {
        const db::Row r = t.row(i);
        if (const QString n = r.text("dhhm"); !n.isEmpty()) out.numbers << n;
        if (const QString n = r.text("dhxm"); !n.isEmpty()) out.names << n;
    }
    return out;
}

// exceptId lets a subscriber being edited keep its own number without counting it as taken.
bool numberTaken(const QList<Subscriber>& subscribers, const QString& number, int exceptId) {
    const QString wanted = number.trimmed();
    for (const Subscriber& s : subscribers)
        if (s.id != exceptId && s.dhhm.trimmed() == wanted) return true;
    return false;
}

// For subscribers (12 issues, 2 copies) and (6 issues, 1 copy) and 12 issues, issues 1 to 6 expect
// 3 and issues 7 to 12 expect 2. With 0 issues the loop never runs, so nothing is checked and the
// list is empty.
QList<qint16> expectedCopies(const QList<Subscriber>& subscribers, int issues) {
    QList<qint16> out;
    for (int q = 1; q <= issues; ++q) {
        int sum = 0;
        for (const Subscriber& s : subscribers) {
            if (!s.dyqs || !s.dysl) throw NumberError(kTypeMismatch);
            if (*s.dyqs >= q) sum += *s.dysl;
            // Checked after each addition, so the first subscriber that pushes a sum past 32767
            // throws.
            if (sum > std::numeric_limits<qint16>::max() || sum < std::numeric_limits<qint16>::min())
                throw NumberError(kOverflow);
        }
        out << qint16(sum);
    }
    return out;
}

// The sums are computed before the transaction opens, so a NumberError stops the recount before
// any upd_qksl call.
void calc_ydsl(db::Database& db, const ExpectedCopiesRun& run) {
    const QList<qint16> copies = expectedCopies(readSubscribers(db, run.qkid), run.issues);
    db::Transaction tx(db);
    const db::ProcedureRegistry& routines = db::ProcedureRegistry::instance();
    // Issue numbers start at 1, so issue q takes copies[q - 1].
    for (int q = 1; q <= copies.size(); ++q)
        routines.call(db, QStringLiteral("upd_qksl"),
                      {{QStringLiteral("@nf"), QString::number(run.year)},
                       {QStringLiteral("@qkid"), run.qkid},
                       {QStringLiteral("@qs"), q},
                       {QStringLiteral("@ydsl"), int(copies[q - 1])}});
    tx.commit();
}

void saveSubscriber(db::Database& db, Subscriber& s, const ExpectedCopiesRun& run, const Subscriber& asRead) {
    db::Transaction tx(db);
    // Under the periodical's lock, which its deletion takes too: the deletion waits,
    // and then sees him; a periodical deleted meanwhile takes no subscriber.
    if (!lockPeriodical(db, s.qkbh)) throw db::RowChangedError(QStringLiteral("qkml"));
    // s.id is written only after the commit, so a throw leaves the caller's subscriber as it was.
    int id = s.id;
    if (id == 0) {
        // The new row gets its fields from column 1 on; the id column is left unset and is read
        // back from the recordset after updateBatch.
        db::Recordset rs = db::Recordset::open(
            db, QStringLiteral("select ") + kSubscriberColumns + QStringLiteral(" from qkdh where id=?"), {-1},
            QStringLiteral("qkdh"), {QStringLiteral("id")});
        rs.addNew();
        const QVariantList values = fieldValues(s);
        for (int c = 0; c < values.size(); ++c) rs.setValue(c + 1, values[c]);
        rs.updateBatch();
        id = int(rs.row().integer("id"));
    } else {
        db::UpdateAsRead(QStringLiteral("qkdh"), {QStringLiteral("id")}, {s.id})
            .set(kSubscriberColumns.split(u',').mid(1), fieldValues(asRead), fieldValues(s))
            .run(db);
    }
    // The recount reads the subscriber just written, so it must follow the insert or update inside
    // the same transaction.
    calc_ydsl(db, run);
    tx.commit();
    s.id = id;
}

void deleteSubscriber(db::Database& db, const Subscriber& asRead, const std::optional<ExpectedCopiesRun>& run) {
    db::Transaction tx(db);
    db::DeleteAsRead(QStringLiteral("qkdh"), {QStringLiteral("id")}, {asRead.id})
        .check(kSubscriberColumns.split(u',').mid(1), fieldValues(asRead))
        .run(db);
    // The count is taken after the delete, so it counts only the subscribers that remain.
    if (run && db.scalar(QStringLiteral("select count(*) from qkdh where qkbh=?"), {run->qkid}).toInt() > 0)
        calc_ydsl(db, *run);
    tx.commit();
}

SubscriberField subscriberField(const QString& entry) {
    return entry == u"订户编号" ? SubscriberField::Number : SubscriberField::Name;
}

db::TextColumn searchedColumn(SubscriberField field) {
    return {QStringLiteral("qkdh"), field == SubscriberField::Number ? QStringLiteral("dhhm") : QStringLiteral("dhxm")};
}

}  // namespace folium::periodicals
