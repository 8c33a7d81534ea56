/*
 * Builds the default label sheet and fills a LabelParams from the first bqcs row, turning database
 * errors into an info notice rather than letting them escape. Numeric columns that are Null keep
 * what params already held, so the caller's prior values show through for them.
 */
#include "cataloguing/routines/label_params.h"

#include "common/db/database.h"

namespace folium::cat {

LabelParams LabelParams::defaults() {
    LabelParams p;
    p.dyfx = true;
    p.zzkd = 210;
    p.zzcd = 297;
    p.hs = 8;
    p.ls = 3;
    p.hj = 10;
    p.jj = 10;
    p.dycd = 30;
    p.dygd = 5;
    p.tp = 20;
    p.bt = 20;
    p.lf = 30;
    p.rt = 10;
    p.frnt = QString::fromUtf8(kDefaultLabelFont);
    p.ftbd = true;
    p.ftsz = 12;
    p.fa = 0;
    p.za = 0;
    p.ja = 0;
    return p;
}

namespace {

// Reads a flag stored as text or as a number: text counts only as "1", "true" or "t" (trimmed, any
// case), so "yes" is false; any nonzero number is true; Null is false.
bool isTrue(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("t");
    }
    return v.toLongLong() != 0;
}

}  // namespace

std::optional<Notice> GetBqcs(db::Database& db, LabelParams& params) {
    try {
        const db::ResultTable t = db.select(QStringLiteral(
            "select dyfx,zzkd,zzcd,hs,ls,hj,jj,dycd,dygd,tp,bt,lf,rt,frnt,ftbd,ftsz,fa,za,ja from bqcs"));
        // An empty table replaces every member, unlike a Null column, which keeps or defaults only
        // that one member.
        if (t.rowCount() == 0) {
            params = LabelParams::defaults();
            return std::nullopt;
        }
        // Numbers as 16-bit whole numbers, rounded to the nearest (halves to even, as the
        // label settings were always read).
        const db::Row r = t.row(0);
        params.dyfx = isTrue(r.value(0));
        qint16* numbers[] = {&params.zzkd, &params.zzcd, &params.hs, &params.ls, &params.hj, &params.jj,
                             &params.dycd, &params.dygd, &params.tp, &params.bt, &params.lf, &params.rt};
        // Columns 1 to 12 map in order onto numbers[0..11], so the select list and this array must
        // stay aligned.
        for (int i = 0; i < 12; ++i)
            if (!r.isNull(1 + i)) *numbers[i] = r.int16(1 + i);  // Null keeps the previous value
        params.frnt = r.isNull(13) ? QString::fromUtf8(kDefaultLabelFont) : r.text(13);
        params.ftbd = r.isNull(14) ? true : isTrue(r.value(14));
        params.ftsz = r.isNull(15) ? qint16(12) : r.int16(15);
        params.fa = r.isNull(16) ? qint16(0) : r.int16(16);
        params.za = r.isNull(17) ? qint16(0) : r.int16(17);
        params.ja = r.isNull(18) ? qint16(0) : r.int16(18);
    } catch (const db::DbError& e) {
        return info(QStringLiteral("GetBqcs Error:") + e.message());
    }
    return std::nullopt;
}

}  // namespace folium::cat
