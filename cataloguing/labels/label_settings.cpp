/*
 * Checks, loads and saves the single bqcs row of label-sheet settings, and turns the twelve typed
 * number boxes into the 16-bit numbers of cat::LabelParams. A box passes when isTypedNumber
 * accepts it and roundedSetting fits it into qint16. checkLabelSettings applies these tests in the
 * dialog's order and then bounds the column count. loadLabelSettings keeps the whole row as read.
 * saveLabelSettings hands that row to UpdateAsRead so the rewrite is made over the row as loaded,
 * stores the numbers as typed and gives params the rounded numbers only after the write returns.
 */
#include "cataloguing/labels/label_settings.h"

#include "common/db/database.h"
#include "common/db/guard/row_as_read.h"

#include <cmath>
#include <limits>

namespace folium::labels {

namespace {

// The columns of the row in the order of SettingsBox, then the others.
const char* const kNumberColumns[kSettingsBoxes] = {"zzkd", "zzcd", "hs", "ls", "hj", "jj",
                                                    "dycd", "dygd", "tp", "bt", "lf", "rt"};

// The order in which the dialog checks its boxes, with the messages.
struct CheckStep {
    SettingsBox box;
    const char* message;
};
// Every column of the row, as it is read and written.
QStringList rowColumns() {
    // Column order is positional: dyfx at 0, the twelve numbers at 1 to 12 in SettingsBox order,
    // frnt, ftbd and ftsz at 13 to 15, then fa, za and ja at 16 to 18. loadLabelSettings reads by
    // these indexes and saveLabelSettings matches its values one for one.
    QStringList columns{QStringLiteral("dyfx")};
    for (const char* c : kNumberColumns) columns << QLatin1String(c);
    for (const char* c : {"frnt", "ftbd", "ftsz", "fa", "za", "ja"}) columns << QLatin1String(c);
    return columns;
}

// Not SettingsBox order: the length box comes before the width and Pwd before Plg, so with both of
// a pair empty the first named here is the one refused.
const CheckStep kCheckOrder[] = {
    {SettingsBox::Lg, "纸张长度输入错误！"}, {SettingsBox::Wd, "纸张宽度输入错误！"},
    {SettingsBox::Hs, "输入错误！"},         {SettingsBox::Ls, "输入错误！"},
    {SettingsBox::Hj, "输入错误！"},         {SettingsBox::Jj, "输入错误！"},
    {SettingsBox::Pwd, "输入错误！"},        {SettingsBox::Plg, "输入错误！"},
    {SettingsBox::Db, "输入错误！"},         {SettingsBox::Bt, "输入错误！"},
    {SettingsBox::Lf, "输入错误！"},         {SettingsBox::Rt, "输入错误！"},
};

const QString& at(const SettingsBoxes& texts, SettingsBox box) { return texts[size_t(box)]; }

qint16 alignmentCode(const db::Row& r, int column) {
    // A Null alignment reads as 0; a stored code outside 0 to 2 is refused with the column's name
    // rather than passed on.
    if (r.isNull(column)) return 0;
    const qint16 code = r.int16(column);
    if (code < 0 || code > 2)
        throw db::DbError(QStringLiteral("无效的对齐方式（%1）：%2").arg(r.columnName(column)).arg(code));
    return code;
}

QString numberText(const QVariant& v) {
    bool ok = false;
    // A stored 30.5 comes back as "30.5" and 210 as "210" (up to 15 significant digits); a value
    // that is not numeric is shown as its text.
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : v.toString();
}

}  // namespace

bool isTypedNumber(const QString& text) {
    int digits = 0, points = 0;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) ++digits;
        else if (c == u'.') ++points;
        else return false;
    }
    return digits > 0 && points <= 1;
}

std::optional<qint16> roundedSetting(const QString& text) {
    if (!isTypedNumber(text)) return std::nullopt;
    const double value = std::nearbyint(text.toDouble());  // to nearest, a half to the even neighbour
    // No minus sign passes isTypedNumber, so only the upper bound needs a test: "32767.4" gives
    // 32767, while "32767.5" rounds to 32768 and is refused.
    if (value > std::numeric_limits<qint16>::max()) return std::nullopt;
    return qint16(value);
}

std::optional<SettingsRefusal> checkLabelSettings(const SettingsBoxes& texts) {
    for (const CheckStep& step : kCheckOrder)
        if (!isTypedNumber(at(texts, step.box))) return SettingsRefusal{step.box, QString::fromUtf8(step.message)};
    // Judged after rounding, so "0.6" counts as 1 and "12.5" as 12, while "0.4" and "13" are
    // refused. A count too large for 16 bits also gets this message, because this test comes
    // before the overflow loop.
    const std::optional<qint16> columns = roundedSetting(at(texts, SettingsBox::Ls));
    if (!columns || *columns < 1 || *columns > 12)
        return SettingsRefusal{SettingsBox::Ls, QString::fromUtf8(kColumnCountRefused)};
    // Checked before anything is changed, so that a refused save leaves the settings whole.
    for (int i = 0; i < kSettingsBoxes; ++i)
        if (!roundedSetting(texts[size_t(i)])) return SettingsRefusal{SettingsBox(i), QStringLiteral("溢出")};
    return std::nullopt;
}

std::optional<StoredLabelSettings> loadLabelSettings(db::Database& db) {
    const db::ResultTable t = db.select(QStringLiteral("select %1 from bqcs").arg(rowColumns().join(u',')));
    if (t.rowCount() == 0) return std::nullopt;
    const db::Row r = t.row(0);
    StoredLabelSettings s;
    s.portrait = r.boolean(0);
    for (int i = 0; i < kSettingsBoxes; ++i)
        if (!r.isNull(1 + i)) s.numbers[size_t(i)] = numberText(r.value(1 + i));
    s.fa = alignmentCode(r, 16);
    s.za = alignmentCode(r, 17);
    s.ja = alignmentCode(r, 18);
    s.row = t.rows[0];
    return s;
}

void saveLabelSettings(db::Database& db, const std::optional<StoredLabelSettings>& asRead, const SettingsBoxes& texts,
                       bool portrait, cat::LabelParams& params) {
    // Checked again here, so a caller that skipped the dialog's check still cannot store a box
    // that overflows; the first refusal's message becomes the DbError.
    if (const auto refusal = checkLabelSettings(texts)) throw db::DbError(refusal->message);
    QVariantList values{portrait};
    // Stored unrounded: "30.5" in box 6 is written as 30.5 while params.dycd becomes 30.
    for (const QString& text : texts) values << text.toDouble();  // the number as typed
    values << params.frnt << params.ftbd << params.ftsz << params.fa << params.za << params.ja;

    // One row: the row as loaded is rewritten, the first save inserts it.
    const QStringList columns = rowColumns();
    // With a row as loaded, the update is made against that row; as the header states,
    // RowChangedError follows when another workstation saved in between.
    if (asRead) {
        db::UpdateAsRead::onlyRow(QStringLiteral("bqcs")).set(columns, asRead->row, values).run(db);
    } else {
        db::UpdateAsRead first = db::UpdateAsRead::intoEmptyTable(QStringLiteral("bqcs"));
        for (int i = 0; i < columns.size(); ++i) first.write(columns[i], values[i]);
        first.run(db);
    }

    params.dyfx = portrait;
    qint16* numbers[kSettingsBoxes] = {&params.zzkd, &params.zzcd, &params.hs, &params.ls, &params.hj, &params.jj,
                                       &params.dycd, &params.dygd, &params.tp, &params.bt, &params.lf, &params.rt};
    // Reached only when the write did not throw, so params never holds numbers the table lacks.
    // The check at the top ensures every box rounds, so each optional has a value.
    for (int i = 0; i < kSettingsBoxes; ++i) *numbers[i] = *roundedSetting(texts[size_t(i)]);
}

}  // namespace folium::labels
