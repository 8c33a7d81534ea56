/*
 * Implements the catalogue look-ups: get_zch goes through the database's procedure registry, while
 * GetZzm and GetZtc use direct selects. Each catches db::DbError and returns it as an info notice
 * beside an empty or zero value, so callers never see the throw. get_zch reaches nextSequence only
 * through ProcedureRegistry::instance(), where registerCatalogueRoutines adds it.
 */
#include "cataloguing/catalog_save/catalog_routines.h"

#include "common/db/database.h"
#include "common/db/guard/procedures.h"
#include "common/text/gbk.h"

#include <limits>

namespace folium::catsave {

namespace {

// The body of get_zch: sequence numbers are held as text, so the largest is
// found among those that read as numbers (an empty or "0" zch counts as none).
db::ResultTable nextSequence(db::Database& db, const db::ProcedureArgs& args) {
    const db::ResultTable rows = db.select(QStringLiteral("select zch from sm where flh=?"), {args.text("flh")});
    qint64 largest = 0;
    for (const QVariantList& row : rows.rows) {
        bool ok = false;
        // Trimmed text that is a whole number counts, and '12a' fails and is skipped. With zch
        // '3', '12' and 'x' the result is 13.
        const qint64 n = row.value(0).toString().trimmed().toLongLong(&ok);
        if (ok && n > largest) largest = n;
    }
    db::ResultTable result;
    result.columns = {QStringLiteral("zch")};
    // No numeric rows give 1.
    result.rows = {{largest + 1}};
    return result;
}

}  // namespace

void registerCatalogueRoutines(db::ProcedureRegistry& registry) {
    registry.add(QStringLiteral("get_zch"), {{QStringLiteral("flh"), QMetaType::QString}}, nextSequence);
}

Outcome<qint16> get_zch(db::Database& db, const QString& flh) {
    if (flh.trimmed().isEmpty()) return {0, info(QString::fromUtf8(kNoClassNumber))};
    try {
        const db::ResultTable t =
            db::ProcedureRegistry::instance().call(db, QStringLiteral("get_zch"), {{QStringLiteral("@flh"), flh}});
        if (t.rowCount() == 0) return {1, std::nullopt};
        const QVariant v = t.value(0, 0);
        bool ok = false;
        // Null counts as 0; any other value must convert to a whole number, or the call fails with
        // a DbError.
        const qint64 n = v.isNull() ? 0 : v.toLongLong(&ok);
        if (!ok) throw db::DbError(QStringLiteral("类型不匹配"));
        // A value out of qint16 range is thrown as a DbError rather than truncated: 40000 gives 0
        // and the error notice.
        if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
            throw db::DbError(QStringLiteral("溢出"));
        return {qint16(n), std::nullopt};
    } catch (const db::DbError& e) {
        return {0, info(QStringLiteral("DataBase Error:") + e.message())};
    }
}

Outcome<QString> GetZzm(db::Database& db, const QString& author) {
    const QString trimmed = author.trimmed();
    if (trimmed.isEmpty()) return {};
    // Author numbers exist for Chinese (double-byte) characters only.
    const QString first = trimmed.left(trimmed.at(0).isHighSurrogate() ? 2 : 1);
    // Fewer than two GBK bytes means a single-byte character, such as a Latin letter.
    if (gbk::byteLength(first) < 2) return {};
    try {
        const db::ResultTable t =
            db.select(QStringLiteral("select rtrim(ltrim(zzm)) from zzhm where hz=? order by id"), {first});
        if (t.rowCount() == 0) return {};
        const QVariant v = t.value(0, 0);
        // A matching row whose zzm is Null is an error, not an empty result.
        if (v.isNull()) throw db::DbError(QStringLiteral("无效使用 Null"));
        return {v.toString(), std::nullopt};
    } catch (const db::DbError& e) {
        return {QString(), info(QStringLiteral("Get ZZM Error:") + e.message())};
    }
}

Outcome<QString> GetZtc(db::Database& db, const QString& flh) {
    const QString no = flh.trimmed();
    if (no.isEmpty()) return {};
    // The class number itself is the pattern; it is bound, so it cannot end
    // the statement's text.
    QString sql;
    // Length picks the level: 'I' reads jb, 'I24' reads ej and 'I247.5' reads mx.
    if (no.size() == 1)
        sql = QStringLiteral("select top 1 jbsm from fzfl where jb like ? order by id");
    else if (no.size() <= 3)
        sql = QStringLiteral("select top 1 ejsm from fzfl where ej like ? order by id");
    else
        sql = QStringLiteral("select top 1 mxsm from fzfl where mx like ? order by id");
    try {
        const db::ResultTable t = db.select(sql, {no});
        if (t.rowCount() == 0) return {};
        return {t.value(0, 0).toString(), std::nullopt};
    } catch (const db::DbError& e) {
        return {QString(), info(QStringLiteral("Get ZTC Error:") + e.message())};
    }
}

}  // namespace folium::catsave
