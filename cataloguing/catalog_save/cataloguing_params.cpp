#include "cataloguing/catalog_save/cataloguing_params.h"

#include "cataloguing/routines/operator_settings.h"
#include "common/db/database.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/row_as_read.h"

#include <limits>
#include <stdexcept>

namespace folium::catsave {

namespace {

qint64 number(const QString& text) { return text.toLongLong(); }

// A typed count: its number when it is one, else 5; beyond 16 bits is an error.
qint16 typedCount(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) return 5;
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        throw std::overflow_error("溢出");
    return qint16(n);
}

}  // namespace

std::optional<ParamProblem> CheckBarcodeRange(const QString& start, const QString& end, const QString& current,
                                              int barcodeLen) {
    if (start.size() != barcodeLen) return ParamProblem{QString::fromUtf8(kStartWrong), ParamBox::Start};
    // All three have the barcode length when compared, so text order is number order.
    if (end.size() != barcodeLen || end < start) return ParamProblem{QString::fromUtf8(kEndWrong), ParamBox::End};
    // The current may stand one below the start: the generator steps before it issues.
    if (number(start) - number(current) > 1 || current.size() != barcodeLen)
        return ParamProblem{QString::fromUtf8(kCurrentWrong), ParamBox::Current};
    if (current > end) return ParamProblem{QString::fromUtf8(kCurrentWrong), ParamBox::Current};
    return std::nullopt;
}

int EncodeMserver(bool remote, int listIndex) { return listIndex + (remote ? 100 : 0); }

QString serverListLock() { return QStringLiteral("marc_server"); }

std::optional<ServerChoice> DecodeMserver(const QVariant& mserver) {
    if (mserver.isNull()) return std::nullopt;
    bool ok = false;
    const int v = mserver.toString().trimmed().toInt(&ok);
    if (!ok || v < 0) return std::nullopt;
    return ServerChoice{v / 100 != 0, v % 100};
}

StoredParams LoadCataloguingParams(db::Database& db, int userId) {
    const db::ResultTable t =
        db.select(QStringLiteral("select tmh1,tmh2,tmh3,zdtm,mserver,maxrnt,zrnt from [user] where id=?"), {userId});
    if (t.rowCount() == 0) throw db::DbError(QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除"));
    const QVariantList& r = t.rows.first();
    return {r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5), r.value(6)};
}

QStringList ServerNames(db::Database& db) {
    QStringList names;
    for (const QVariantList& r : db.select(QStringLiteral("select mc from marc_server order by id")).rows)
        names << r.value(0).toString().trimmed();
    return names;
}

std::optional<cat::Z39Server> ServerAt(db::Database& db, int position) {
    if (position < 0) return std::nullopt;
    const db::ResultTable t = db.select(QStringLiteral("select mc,ip,port,sjk,usr,pass from marc_server order by id"));
    if (position >= t.rowCount()) return std::nullopt;
    const QVariantList& r = t.rows[position];
    cat::Z39Server s;
    s.name = r[0].toString().trimmed();
    s.host = r[1].toString().trimmed();
    s.port = r[2].toString();
    s.database = r[3].toString().trimmed();
    s.user = r[4].toString().trimmed();
    s.password = r[5].toString().trimmed();
    return s;
}

StoreResult StoreCataloguingParams(db::Database& db, cat::CatalogueSession& session, const ParamsForm& form) {
    StoreResult result;
    const QString start = form.start.trimmed(), end = form.end.trimmed(), current = form.current.trimmed();
    if (form.autoBarcode) {
        result.problem = CheckBarcodeRange(start, end, current, session.barcodeLen);
        if (result.problem) return result;
    }
    // A remote check needs its server: a stored position -1 (mserver 99) would
    // name no server at the next start.
    if (form.remote && form.serverIndex < 0) {
        result.problem = ParamProblem{QString::fromUtf8(kNoServerChosen), ParamBox::Server};
        return result;
    }
    const StoredParams& read = form.asRead;
    const int userId = session.userId;
    try {
        const qint16 maxRnt = typedCount(form.maxRnt);
        const qint16 zRnt = typedCount(form.zRnt);

        db::UpdateAsRead update(QStringLiteral("user"), {QStringLiteral("id")}, {userId});
        bool changed = false;
        // The range is checked as a whole: all three compared, the ones changed written.
        const QVariant rangeRead[3] = {read.tmh1, read.tmh2, read.tmh3};
        const QString range[3] = {start, end, current};
        const char* rangeColumns[3] = {"tmh1", "tmh2", "tmh3"};
        bool rangeChanged = false;
        if (form.autoBarcode)
            for (int i = 0; i < 3; ++i) rangeChanged = rangeChanged || !db::sameAsRead(rangeRead[i], range[i]);
        if (rangeChanged) {
            for (int i = 0; i < 3; ++i) {
                const QString column = QString::fromLatin1(rangeColumns[i]);
                if (db::sameAsRead(rangeRead[i], range[i]))
                    update.check(column, rangeRead[i]);
                else
                    update.set(column, rangeRead[i], range[i]);
            }
            changed = true;
        }
        // The box as the dialog showed it: ticked unless 0 (or below) was stored.
        const bool autoShown = read.zdtm.isNull() || read.zdtm.toInt() != 0;
        if (form.autoBarcode != autoShown) {
            update.set(QStringLiteral("zdtm"), read.zdtm, form.autoBarcode ? 1 : 0);
            changed = true;
        }
        // The server choice as the dialog showed it, by its list position.
        const std::optional<ServerChoice> shown = DecodeMserver(read.mserver);
        const int mserverShown = shown ? EncodeMserver(shown->remote, shown->position) : -1;
        const int mserver = EncodeMserver(form.remote, form.serverIndex);
        const bool serverChanged = mserver != mserverShown;
        if (serverChanged) {
            update.set(QStringLiteral("mserver"), read.mserver, mserver);
            changed = true;
        }
        if (maxRnt != session.maxRnt) {
            update.set(QStringLiteral("maxrnt"), read.maxrnt, int(maxRnt));
            changed = true;
        }
        if (zRnt != session.zRnt) {
            update.set(QStringLiteral("zrnt"), read.zrnt, int(zRnt));
            changed = true;
        }
        // The session's values once stored.
        cat::CatalogueSession after = session;
        if (rangeChanged) {
            // Set anew by the operator: the counter's new start, at this desk at once and
            // at his other desks from their next barcode.
            after.barcodeCur = current;
            after.barcodeStart = start;
            after.barcodeEnd = end;
            after.barcodeCounterRead = current;
        } else if (form.autoBarcode) {
            if (auto notice = cat::CatchUpBarcodeCounter(db, after)) throw db::DbError(notice->text);
        }
        after.maxRnt = maxRnt;
        after.zRnt = zRnt;
        if (!form.remote) after.z39.host.clear();
        if (changed) {
            db::Transaction tx(db);
            // The position names a server of the list as the dialog read it: stored only
            // while no removal moved it meanwhile (removals hold the list's lock).
            if (serverChanged) db::lockNamed(db, serverListLock());
            update.run(db);
            tx.commit();
        }
        session = after;
    } catch (const db::DbError& e) {
        result.failure = plain(e.message());
    } catch (const std::exception& e) {
        result.failure = plain(QString::fromUtf8(e.what()));
    }
    return result;
}

}  // namespace folium::catsave
