/*
 * Defines the simple cataloguing editor's fixed rows and moves their values between catalogue
 * rows, new-record defaults, sm column maps and MARC field rows. kRows and kColumns are parallel
 * tables: position i in each describes the same row, and the TemplateIndex constants and the
 * literal indices in InitNewValues depend on that order. MakeTemplate copies kRows into a
 * FieldTemplate, GetMrc then loads the para lists of the rows that name one, and FillFromHit or
 * InitNewValues set the values. TemplateColumns and TemplateToMarc read those values back out when
 * a save is prepared. SimpleSaveTarget, FirstEmptyRequired and RequiredMessage supply the
 * decisions and the message the save path needs.
 */
#include "cataloguing/simple/field_template.h"

#include "cataloguing/editor/value_parsers.h"
#include "cataloguing/routines/para_lists.h"
#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/money/money.h"

namespace folium::simple {

namespace {

// The fields are UTF-16 literals in the order MakeTemplate passes them to TemplateRow; para is the
// para column whose list the row offers.
struct RowDef {
    const char16_t* tag;
    const char16_t* code;
    const char16_t* caption;
    const char16_t* required;
    const char16_t* indicators;
    const char16_t* para;
};

// The order is fixed: index i here matches kColumns[i] and the TemplateIndex values. Rows with
// tags such as zch, zzm or fzfl use code "0" and never become MARC rows, because TemplateToMarc
// skips non-numeric tags.
constexpr RowDef kRows[kTemplateRows] = {
    {u"001", u"", u"", u"1", u"", u""},
    {u"200", u"a", u"*题名", u"1", u"1 ", u""},
    {u"200", u"f", u"*著者", u"1", u"1 ", u""},
    {u"010", u"a", u"ISBN", u"0", u"  ", u""},
    {u"010", u"d", u"*价格", u"1", u"  ", u""},
    {u"101", u"a", u"语种", u"0", u"  ", u"yz"},
    {u"210", u"a", u"出版地", u"0", u"  ", u""},
    {u"210", u"c", u"出版社", u"0", u"  ", u""},
    {u"210", u"d", u"出版时间", u"0", u"  ", u""},
    {u"205", u"a", u"版本", u"0", u"  ", u"bb"},
    {u"225", u"a", u"丛书名", u"0", u"  ", u""},
    {u"225", u"f", u"丛书著者", u"0", u"  ", u""},
    {u"215", u"a", u"*页码", u"1", u"  ", u""},
    {u"215", u"c", u"*文献类型", u"1", u"  ", u"wxlx"},
    {u"215", u"d", u"*文献规格", u"1", u"  ", u"kb"},
    {u"215", u"e", u"附件", u"0", u"  ", u""},
    {u"330", u"a", u"附注", u"0", u"  ", u""},
    {u"690", u"a", u"*分类号", u"1", u"  ", u""},
    {u"zch", u"0", u"种次号", u"1", u"", u""},
    {u"zzm", u"0", u"著者码", u"0", u"", u""},
    {u"fzfl", u"0", u"辅助区分号", u"0", u"", u"fzfl"},
    {u"ztc", u"0", u"主题词", u"0", u"", u""},
    {u"czy", u"0", u"操作员", u"1", u"", u""},
    {u"801", u"c", u"编目日期", u"1", u"  ", u""},
};

// The catalogue column of each row (rows 0 and 18 are kzh and zch).
constexpr const char* kColumns[kTemplateRows] = {
    "kzh", "sm",  "zzmc", "isbn", "jg", "yz", "cbd",   "cbs", "cbn", "bc",  "csm", "cszz",
    "ym",  "lx",  "kb",   "fj",   "fz", "flh", "zch", "zzm", "fzqfh", "ztc", "czy", "bmrq",
};

// Null and invalid values both give an empty string. Dates and date-times go through db::readDate
// and db::dateText, so both show as the same text; anything else uses toString.
QString text(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) return db::dateText(db::readDate(v));
    return v.toString();
}

// The value is read through a one-column Row's money accessor to turn the stored cents into an
// amount. If that accessor throws ValueError, the raw text is shown instead.
QString priceText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    try {
        return db::Row({QStringLiteral("jg")}, {v}).money(0).toString();
    } catch (const db::ValueError&) {
        return v.toString();
    }
}

// A cataloguing date written year, month, day.
QDate typedDate(const QString& value) {
    // The formats are tried in order and the first valid parse wins. For example, "2004-5-6" fails
    // yyyy-MM-dd and then matches yyyy-M-d. An impossible day such as 2004-2-30 fails every
    // format, so the result is a null QDate.
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(value.trimmed(), QString::fromLatin1(format));
        if (d.isValid()) return d;
    }
    return {};
}

}  // namespace

// Only exactly three digits count: "200" is numeric, while "zch" or "20" is not.
bool TemplateRow::numericTag() const {
    if (tag.size() != 3) return false;
    for (QChar c : tag)
        if (!c.isDigit()) return false;
    return true;
}

FieldTemplate MakeTemplate() {
    FieldTemplate t;
    for (int i = 0; i < kTemplateRows; ++i) {
        const RowDef& d = kRows[i];
        // The list and value fields start empty; GetMrc and the fill functions set them later.
        t[i] = TemplateRow{QString::fromUtf16(d.tag),        QString::fromUtf16(d.code),
                           QString::fromUtf16(d.caption),    QString::fromUtf16(d.required),
                           QString::fromUtf16(d.indicators), QString::fromUtf16(d.para),
                           QString(),                        QString()};
    }
    return t;
}

std::optional<Notice> GetMrc(db::Database& db, FieldTemplate& t) {
    try {
        // The loop starts at 1, so row 0 never gets a list. Each list is cleared first, so
        // repeated calls do not append to an earlier result, and a row without a para column ends
        // up as free text.
        for (int i = 1; i < kTemplateRows; ++i) {
            TemplateRow& row = t[i];
            row.list.clear();
            if (row.paraColumn.isEmpty()) continue;
            // The column name is checked before it is pasted into the SQL text. A rejected name
            // throws, and the catch below turns that into the returned notice.
            const QString c = cat::checkedParaColumn(row.paraColumn);
            const db::ResultTable values = db.select(QStringLiteral("select ") + c + QStringLiteral(" from para where ") +
                                                     c + QStringLiteral(" <>'' and ") + c +
                                                     QStringLiteral(" is not null order by id"));
            // Each item is followed by '&', so the values A and B give "A&B&".
            for (const QVariantList& r : values.rows) row.list += r.value(0).toString() + QLatin1Char('&');
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        // A DbError contributes its own message, and any other exception its what() text. Rows
        // handled before the failure keep the lists already read.
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        return info(QStringLiteral("GetMrc: ") + (d ? d->message() : QString::fromUtf8(e.what())));
    }
}

// Matching is exact, with no trimming or case folding, so " ISBN" gives -1.
int SearchKeyRow(const QString& key) {
    if (key == QLatin1String("ISBN")) return kRowIsbn;
    if (key == QStringLiteral("题名")) return kRowTitle;
    if (key == QStringLiteral("著者")) return kRowAuthor;
    if (key == QStringLiteral("丛书名")) return kRowSeries;
    if (key == QStringLiteral("丛书著者")) return kRowSeriesAuthor;
    if (key == QStringLiteral("分类号")) return kRowClass;
    return -1;
}

void FillFromHit(FieldTemplate& t, const QVariantMap& hit) {
    for (int i = 0; i < kTemplateRows; ++i) {
        const QString column = QString::fromLatin1(kColumns[i]);
        // A column missing from the hit yields an invalid QVariant, which text() turns into an
        // empty value.
        const QVariant v = hit.value(column);
        if (i == kRowPrice)
            t[i].value = priceText(v);
        else
            t[i].value = text(v);
    }
    // An empty control number becomes "0", the same value a new record starts with.
    if (t[kRowControl].value.isEmpty()) t[kRowControl].value = QStringLiteral("0");
}

void InitNewValues(FieldTemplate& t, const QString& operatorName, const QDate& today) {
    // Every row is emptied first, row 0 included, so values from the previous record never remain.
    for (TemplateRow& row : t) row.value.clear();
    t[kRowControl].value = QStringLiteral("0");
    t[kRowPrice].value = QStringLiteral("0");
    // By kRows, indices 5, 9, 8, 12, 13 and 14 are language, edition, publication time (the
    // current year only), pages, document type and size.
    t[5].value = QStringLiteral("chi");
    t[kRowAuthor].value = QStringLiteral("不详");
    t[9].value = QStringLiteral("第一版");
    t[8].value = QString::number(today.year());
    t[12].value = QStringLiteral("0");
    t[13].value = QStringLiteral("图书");
    t[14].value = QStringLiteral("32开");
    t[kRowOperator].value = operatorName;
    t[kRowDate].value = db::dateText(today);
}

QVariantMap TemplateColumns(const FieldTemplate& t, const QDate& today, QList<Notice>* notices) {
    QVariantMap v;
    // Row 0 (kzh) and the sequence row are skipped, so neither column is written from here.
    for (int i = 1; i < kTemplateRows; ++i) {
        if (i == kRowSequence) continue;
        v.insert(QString::fromLatin1(kColumns[i]), t[i].value);
    }
    const QString price = t[kRowPrice].value.trimmed();
    Money jg;
    // A blank price leaves jg as a default Money. Otherwise the parsed value is used even when a
    // notice came back, and that notice is kept only when the caller passed a list.
    if (!price.isEmpty()) {
        const auto parsed = editor::ParsePrice(price);
        if (parsed.notice && notices) notices->append(*parsed.notice);
        jg = parsed.value;
    }
    // This replaces the plain text price that the loop inserted under jg with the database form of
    // the amount.
    v.insert(QStringLiteral("jg"), jg.toDbValue());
    const QDate date = typedDate(t[kRowDate].value);
    // This likewise replaces the bmrq text. An unparsable date, for example "2004-2-30", stores
    // today instead.
    v.insert(QStringLiteral("bmrq"), date.isValid() ? date : today);
    return v;
}

void TemplateToMarc(const FieldTemplate& t, marc::MarcFieldTable& table, bool recordLoaded) {
    if (recordLoaded) {
        for (const TemplateRow& source : t) {
            if (!source.numericTag()) continue;
            // The row the value was read from (the catalogue's column follows the first);
            // later rows of the same tag and code keep what they hold.
            for (int i = 0; i < table.rowCount(); ++i) {
                marc::MarcRow& row = table.row(i);
                if (row.tag == source.tag && row.code == source.code) {
                    row.data = source.value;
                    break;
                }
            }
        }
        return;
    }
    // Only rows with a value are kept: the writer leaves the others out, and
    // the record's default rows find their places among numeric tags.
    std::vector<marc::MarcRow> rows;
    // Rows with an empty value or a non-numeric tag are skipped, so the rebuilt table follows
    // template order with only filled MARC rows.
    for (const TemplateRow& source : t) {
        if (source.value.isEmpty() || !source.numericTag()) continue;
        marc::MarcRow row;
        row.tag = source.tag;
        row.code = source.code;
        row.data = source.value;
        row.indicators = source.indicators;
        // The required text ("1" or "0") is carried over unchanged as the row's mandatory mark.
        row.mandatory = source.required;
        rows.push_back(row);
    }
    table.setRows(std::move(rows));
}

catsave::SaveTarget SimpleSaveTarget(bool fromCatalogue, const QString& state, const QString& hitKzh) {
    const QString zero = QStringLiteral("0");
    // Order matters: a pool hit or no hit returns before the state is examined. Only a catalogue
    // hit reaches the per-state cases, and an unknown state gives a target whose first member is
    // false.
    if (!fromCatalogue) return {true, zero, true};
    if (state == QLatin1String("xs") || state == QLatin1String("tl")) return {true, zero, true};
    if (state == QLatin1String("dj")) return {true, zero, false};
    if (state == QLatin1String("fb") || state == QLatin1String("xg")) return {true, hitKzh, false};
    return {false, QString(), false};
}

int FirstEmptyRequired(const FieldTemplate& t) {
    for (int i = 1; i < kTemplateRows; ++i)
        if (t[i].isRequired() && t[i].value.trimmed().isEmpty()) return i;
    return -1;
}

QString RequiredMessage(const TemplateRow& row) {
    return QLatin1Char('[') + row.caption + QStringLiteral("]不能为空！");
}

}  // namespace folium::simple
