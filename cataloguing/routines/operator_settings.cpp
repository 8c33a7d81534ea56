#include "cataloguing/routines/operator_settings.h"

#include "common/db/database.h"

namespace folium::cat {

std::optional<Notice> LoadBarcodeRange(db::Database& db, CatalogueSession& s) {
    try {
        const db::ResultTable t = db.select(QStringLiteral("select tmh2,tmh3 from [user] where id=?"), {s.userId});
        if (t.rowCount() == 0) {
            s.barcodeEnd.clear();
            s.barcodeCur.clear();
        } else {
            s.barcodeEnd = t.row(0).text(0);
            s.barcodeCur = t.row(0).text(1);
        }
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
        const int n = int(mserver % 100);
        const db::ResultTable servers =
            db.select(QStringLiteral("select mc,ip,port,sjk,usr,pass from marc_server order by id"));
        if (servers.rowCount() == 0) return notices;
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
    const qint64 next = cur + s.barcodeStep;
    const QString padded = QString::number(next).rightJustified(s.barcodeLen, QLatin1Char('0'));
    if (next > 0) {
        s.barcodeCur = padded;
        Outcome<QString> out{padded, std::nullopt};
        if (s.barcodeCur == s.barcodeEnd) out.notice = info(QString::fromUtf8(kBarcodesUsedUp));
        return out;
    }
    s.barcodeCur = QString::number(next);
    return {QString(), info(QString::fromUtf8(kBarcodesUsedUp))};
}

namespace {

std::optional<qint64> barcodeNumber(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || text.trimmed().isEmpty()) return std::nullopt;
    return n;
}

// Whether a is further on than b in the direction of the step.
bool further(int step, qint64 a, qint64 b) { return step < 0 ? a < b : a > b; }

}  // namespace

QString FurtherBarcode(int step, const QString& a, const QString& b) {
    const std::optional<qint64> na = barcodeNumber(a), nb = barcodeNumber(b);
    if (!nb) return a;
    if (!na) return b;
    return further(step, *nb, *na) ? b : a;
}

std::optional<Notice> CatchUpBarcodeCounter(db::Database& db, CatalogueSession& s) {
    try {
        const db::ResultTable t = db.select(QStringLiteral("select tmh2,tmh3 from [user] where id=?"), {s.userId});
        if (t.rowCount() == 0) return std::nullopt;
        s.barcodeEnd = t.row(0).text(0);
        s.barcodeCur = FurtherBarcode(s.barcodeStep, s.barcodeCur, t.row(0).text(1));
    } catch (const db::DbError& e) {
        return info(e.message());
    }
    return std::nullopt;
}

QString TakeBarcodeCounter(db::Database& db, const CatalogueSession& s, const QStringList& barcodes) {
    const db::ResultTable t =
        db.select(QStringLiteral("select tmh3 from [user] where id=?") + db.dialect().forUpdate(), {s.userId});
    if (t.rowCount() == 0) return {};
    const QString stored = t.row(0).text(0);
    const std::optional<qint64> from = barcodeNumber(stored), reached = barcodeNumber(s.barcodeCur);
    if (!from || !reached) return stored;
    const int step = s.barcodeStep;
    QString counter = stored;
    qint64 at = *from;
    for (const QString& barcode : barcodes) {
        const std::optional<qint64> n = barcodeNumber(barcode);
        if (!n || !further(step, *n, at) || further(step, *n, *reached)) continue;
        at = *n;
        counter = barcode.trimmed();
    }
    if (counter != stored)
        db.execute(QStringLiteral("update [user] set tmh3=? where id=?"), {counter, int(s.userId)});
    return counter;
}

}  // namespace folium::cat
