/*
 * Keeps a session's barcode range and counter in step with the operator's [user] row and issues
 * barcodes from it. LoadBarcodeRange or InitParameter fill the session first; GetTmh then advances
 * s.barcodeCur in memory only. CatchUpBarcodeCounter pulls in a counter that other desks moved,
 * and TakeBarcodeCounter, inside a save's transaction, writes tmh3 forward. barcodeCounterRead,
 * the counter as last read, is what lets these tell a reset counter from one that was merely
 * advanced.
 */
#include "cataloguing/routines/operator_settings.h"

#include "common/db/database.h"

namespace folium::cat {

namespace {

// Columns must come in tmh1, tmh2, tmh3 order, as each of the three selects here lists them.
StoredBarcodes storedBarcodes(const db::Row& r) { return {r.text(0), r.text(1), r.text(2)}; }

// Empty or non-numeric text gives none, so such bounds and counters are skipped by the comparisons
// below.
std::optional<qint64> barcodeNumber(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || text.trimmed().isEmpty()) return std::nullopt;
    return n;
}

// Whether a is further on than b in the direction of the step.
bool further(int step, qint64 a, qint64 b) { return step < 0 ? a < b : a > b; }

// Whether n lies inside the range; a bound that is no number does not count.
bool insideRange(qint64 n, const QString& start, const QString& end) {
    const std::optional<qint64> first = barcodeNumber(start), last = barcodeNumber(end);
    return (!first || n >= *first) && (!last || n <= *last);
}

// Saves only move the stored counter on: one behind what the desk last read was set anew.
bool setAnewSince(int step, const QString& read, const QString& stored) {
    const std::optional<qint64> before = barcodeNumber(read), now = barcodeNumber(stored);
    // Example with step +1: read 1050 and stored 1001 make before further on, so the counter was
    // set anew; both must be numbers.
    return before && now && further(step, *before, *now);
}

}  // namespace

std::optional<Notice> LoadBarcodeRange(db::Database& db, CatalogueSession& s) {
    try {
        const db::ResultTable t = db.select(QStringLiteral("select tmh1,tmh2,tmh3 from [user] where id=?"), {s.userId});
        const StoredBarcodes stored = t.rowCount() == 0 ? StoredBarcodes{} : storedBarcodes(t.row(0));
        s.barcodeStart = stored.start;
        s.barcodeEnd = stored.end;
        s.barcodeCur = stored.counter;
        s.barcodeCounterRead = stored.counter;
    } catch (const db::DbError& e) {
        return info(e.message());
    }
    return std::nullopt;
}

QList<Notice> InitParameter(db::Database& db, CatalogueSession& s) {
    QList<Notice> notices;
    const QString prefix = QStringLiteral("INIT PARAMETRE ERROR:");
    try {
        const db::ResultTable z = db.select(QStringLiteral("select zdtm from [user] where id=?"), {s.userId});
        if (z.rowCount() == 0 || (!z.row(0).isNull(0) && z.row(0).integer(0) == 0)) {
            s.autoBarcode = false;
        } else {
            s.autoBarcode = true;
            if (auto n = LoadBarcodeRange(db, s)) notices << *n;  // reported; the server is still read
        }
        const db::ResultTable m = db.select(QStringLiteral("select mserver from [user] where id=?"), {s.userId});
        if (m.rowCount() == 0) throw db::DbError(QStringLiteral("没有当前操作员的记录"));
        const db::Row v = m.row(0);
        if (v.text(0).trimmed().isEmpty()) return notices;
        const qint64 mserver = v.integer(0);
        if (mserver < 100) return notices;
        // Example: mserver 203 selects index 3, the fourth server in id order; 100 selects the
        // first.
        const int n = int(mserver % 100);
        const db::ResultTable servers =
            db.select(QStringLiteral("select mc,ip,port,sjk,usr,pass from marc_server order by id"));
        if (servers.rowCount() == 0) return notices;
        // An index past the list is an error, but an empty list leaves s.z39 unchanged without a
        // notice.
        if (n >= servers.rowCount()) throw db::DbError(QStringLiteral("Z39.50 服务器第 %1 行不存在").arg(n + 1));
        const db::Row r = servers.row(n);
        s.z39.name = r.text(0).trimmed();
        s.z39.host = r.text(1).trimmed();
        s.z39.port = r.text(2);
        s.z39.database = r.text(3).trimmed();
        s.z39.user = r.text(4).trimmed();
        s.z39.password = r.text(5).trimmed();
    } catch (const db::DbError& e) {
        notices << info(prefix + e.message());
    }
    return notices;
}

Outcome<QString> GetTmh(CatalogueSession& s) {
    if (!s.autoBarcode || s.barcodeCur.trimmed().isEmpty()) return {};
    bool ok = false;
    const qint64 cur = s.barcodeCur.trimmed().toLongLong(&ok);
    if (!ok) return {QString(), info(QStringLiteral("GetTmh Error:类型不匹配"))};
    // Example: barcodeCur "0099", step +1, barcodeLen 6 give next 100, issued as "000100" when
    // inside the range.
    const qint64 next = cur + s.barcodeStep;
    const Notice usedUp = info(QString::fromUtf8(kBarcodesUsedUp));
    // A non-positive next is written back unpadded even though nothing is issued, so a later call
    // continues from there.
    if (next <= 0) {
        s.barcodeCur = QString::number(next);
        return {QString(), usedUp};
    }
    // Nothing outside the range is issued, and the counter stays where it is.
    if (!insideRange(next, s.barcodeStart, s.barcodeEnd)) return {QString(), usedUp};
    const QString padded = QString::number(next).rightJustified(s.barcodeLen, QLatin1Char('0'));
    s.barcodeCur = padded;
    Outcome<QString> out{padded, std::nullopt};
    // The bound compared is barcodeEnd going up and barcodeStart going down; a bound that is no
    // number never equals next.
    if (barcodeNumber(s.barcodeStep < 0 ? s.barcodeStart : s.barcodeEnd) == next) out.notice = usedUp;
    return out;
}

QString FurtherBarcode(int step, const QString& a, const QString& b) {
    const std::optional<qint64> na = barcodeNumber(a), nb = barcodeNumber(b);
    if (!nb) return a;
    if (!na) return b;
    return further(step, *nb, *na) ? b : a;
}

void FollowStoredCounter(CatalogueSession& s, const StoredBarcodes& stored) {
    // Example with step +1, read 1000, held 1010, stored 1005: not set anew, so barcodeCur stays
    // 1010; a stored 900 would count as set anew and replace it.
    s.barcodeCur = setAnewSince(s.barcodeStep, s.barcodeCounterRead, stored.counter)
                       ? stored.counter
                       : FurtherBarcode(s.barcodeStep, s.barcodeCur, stored.counter);
    s.barcodeStart = stored.start;
    s.barcodeEnd = stored.end;
    // Recording this read makes the next setAnewSince compare against it rather than against the
    // start-up read.
    s.barcodeCounterRead = stored.counter;
}

std::optional<Notice> CatchUpBarcodeCounter(db::Database& db, CatalogueSession& s) {
    try {
        const db::ResultTable t = db.select(QStringLiteral("select tmh1,tmh2,tmh3 from [user] where id=?"), {s.userId});
        if (t.rowCount() == 0) return std::nullopt;
        FollowStoredCounter(s, storedBarcodes(t.row(0)));
    } catch (const db::DbError& e) {
        return info(e.message());
    }
    return std::nullopt;
}

StoredBarcodes TakeBarcodeCounter(db::Database& db, const CatalogueSession& s, const QStringList& barcodes) {
    const db::ResultTable t = db.select(
        QStringLiteral("select tmh1,tmh2,tmh3 from [user] where id=?") + db.dialect().forUpdate(), {s.userId});
    if (t.rowCount() == 0) return {};
    StoredBarcodes stored = storedBarcodes(t.row(0));
    const int step = s.barcodeStep;
    // Numbers the session took before the range was set anew do not move the new counter.
    if (setAnewSince(step, s.barcodeCounterRead, stored.counter)) return stored;
    const std::optional<qint64> from = barcodeNumber(stored.counter), reached = barcodeNumber(s.barcodeCur);
    if (!from || !reached) return stored;
    QString counter = stored.counter;
    qint64 at = *from;
    for (const QString& barcode : barcodes) {
        const std::optional<qint64> n = barcodeNumber(barcode);
        // A barcode is kept only when it is past the running position at, not beyond reached, and
        // inside the stored range, so typed numbers past the generator never move the counter.
        if (!n || !further(step, *n, at) || further(step, *n, *reached) ||
            !insideRange(*n, stored.start, stored.end))
            continue;
        at = *n;
        counter = barcode.trimmed();
    }
    // The update runs only when the counter moved, and the returned counter is the one written.
    if (counter != stored.counter) {
        db.execute(QStringLiteral("update [user] set tmh3=? where id=?"), {counter, int(s.userId)});
        stored.counter = counter;
    }
    return stored;
}

}  // namespace folium::cat
