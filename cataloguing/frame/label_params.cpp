/*
 * Loads the label printing settings from the first row of bqcs into LabelParams, and records on
 * the session the barcode font picked in a font chooser. An empty table yields the built-in
 * defaults. Stored numbers are narrowed to 16 bits with a range check, and any failure comes back
 * as an information notice instead of being thrown. BarcodeFontRequest supplies the chooser's
 * preset, and SelectBarcodeFont stores either the chosen font or, on cancel, those same preset
 * values.
 */
#include "frame/label_params.h"

#include "db/database.h"
#include "frame/catalogue_session.h"

#include <cmath>

namespace folium::cat {

// Every field is set here, so the result does not depend on LabelParams' own initialisers; GetBqcs
// hands back this whole set when bqcs has no row.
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

// A stored number as a 16-bit whole number, rounded to the nearest (halves to even,
// as the label settings were always read).
qint16 toShort(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that is not a number, and values outside the qint16 range, raise DbError, which GetBqcs
    // turns into its notice; within range 12.5 becomes 12 and 13.5 becomes 14.
    if (!ok || d > 32767.5 || d < -32768.5) throw db::DbError(QStringLiteral("溢出"));
    return qint16(std::nearbyint(d));
}

// Text counts as true only when, trimmed and lowercased, it is "1", "true" or "t", so " T " is
// true and "yes" is false; Null is false, and any other type is true when its integer value is
// non-zero.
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
        if (t.rowCount() == 0) {
            params = LabelParams::defaults();
            return std::nullopt;
        }
        const QVariantList& r = t.rows.first();
        params.dyfx = isTrue(r[0]);
        // The pointers follow the select list from column 1 to column 12, so a column added to the
        // query must be added here at the same place.
        qint16* numbers[] = {&params.zzkd, &params.zzcd, &params.hs, &params.ls, &params.hj, &params.jj,
                             &params.dycd, &params.dygd, &params.tp, &params.bt, &params.lf, &params.rt};
        for (int i = 0; i < 12; ++i)
            if (!r[1 + i].isNull()) *numbers[i] = toShort(r[1 + i]);  // Null keeps the previous value
        // Unlike the twelve numbers above, a Null in these columns resets the field to its default
        // instead of keeping the caller's value.
        params.frnt = r[13].isNull() ? QString::fromUtf8(kDefaultLabelFont) : r[13].toString();
        params.ftbd = r[14].isNull() ? true : isTrue(r[14]);
        params.ftsz = r[15].isNull() ? qint16(12) : toShort(r[15]);
        params.fa = r[16].isNull() ? qint16(0) : toShort(r[16]);
        params.za = r[17].isNull() ? qint16(0) : toShort(r[17]);
        params.ja = r[18].isNull() ? qint16(0) : toShort(r[18]);
    } catch (const db::DbError& e) {
        // A throw part-way leaves the fields already assigned changed; the error is returned as a
        // notice and does not propagate.
        return info(QStringLiteral("GetBqcs Error:") + e.message());
    }
    return std::nullopt;
}

BarcodeFontPreset BarcodeFontRequest() {
    return {QStringLiteral("设置条码字体"), QString::fromLatin1(kBarcodeFontName), kBarcodeFontSize, true};
}

void SelectBarcodeFont(CatalogueSession& session, const std::optional<ChosenFont>& chosen) {
    if (!chosen) {
        // A cancelled chooser leaves its preset values, and they are taken.
        session.barcodeFont = QString::fromLatin1(kBarcodeFontName);
        session.barcodeFontSize = kBarcodeFontSize;
        return;
    }
    session.barcodeFont = chosen->family;
    // lround rounds halves away from zero, so 10.5 points gives 11, whereas toShort would give 10.
    session.barcodeFontSize = qint16(std::lround(chosen->pointSize));
}

}  // namespace folium::cat
