/*
 * Fills the on-screen rows of a record with values: defaults for a new record, or the catalogue
 * columns of a search hit. In both cases rows keep their tags and codes and only `data` changes. A
 * few tags are handled first, and every other row is looked up by tag plus code in a fixed table.
 * A row with no entry gets an empty value.
 */
#include "cataloguing/editor/hit_record.h"

#include "common/db/dates.h"
#include "common/db/row.h"
#include "cataloguing/routines/marc_date.h"

#include <QHash>

namespace folium::editor {

void NewRecordData(marc::MarcFieldTable& table, const QDateTime& now) {
    // Date and time are joined with no separator before FormatMarcDate turns them into the 005
    // stamp.
    QString stampText = now.date().toString(QStringLiteral("yyyy-MM-dd")) + now.time().toString(QStringLiteral("HH:mm:ss"));
    const QString stamp = cat::FormatMarcDate(stampText);
    const QString today = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    static const QHash<QString, QString> fixed{
        {QStringLiteral("010d"), QStringLiteral("0")},      {QStringLiteral("101a"), QStringLiteral("chi")},
        {QStringLiteral("210d"), QStringLiteral("2004")},   {QStringLiteral("215a"), QStringLiteral("0")},
        {QStringLiteral("215d"), QStringLiteral("32开")},   {QStringLiteral("690v"), QStringLiteral("4")},
        {QStringLiteral("801a"), QStringLiteral("CN")},     {QStringLiteral("801b"), QStringLiteral("Folium")},
    };
    // 001 and 005 match on tag alone, whatever the code. Every other row reads the fixed table,
    // and a missing key gives an empty string, so a row such as 200$a is cleared.
    for (int i = 0; i < table.rowCount(); ++i) {
        marc::MarcRow& row = table.row(i);
        if (row.tag == QLatin1String("001"))
            row.data = QStringLiteral("自动生成");
        else if (row.tag == QLatin1String("005"))
            row.data = stamp;
        else if (row.tag == QLatin1String("801") && row.code == QLatin1String("c"))
            row.data = today;
        else
            row.data = fixed.value(row.tag + row.code);
    }
}

namespace {

// A missing column and Null both give an empty string; dates and date-times are written through
// db::dateText, using the date part only.
QString text(const QVariantMap& hit, const char* column) {
    const QVariant v = hit.value(QString::fromLatin1(column));
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return db::dateText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) return db::dateText(v.toDateTime().date());
    // Wrapping the value in a one-column db::Row lets its money reader turn cents into an amount,
    // so 2550 shows as "25.50".
    if (qstrcmp(column, "jg") == 0) {
        // The price is whole cents, as the money column stores it: the record shows the amount.
        const QStringList names{QStringLiteral("jg")};
        const QVariantList values{v};
        return db::Row(names, values).money(0).toString();
    }
    return v.toString();
}

}  // namespace

void MapHitColumns(marc::MarcFieldTable& table, const QVariantMap& hit) {
    static const QHash<QString, const char*> columns{
        {QStringLiteral("010a"), "isbn"}, {QStringLiteral("010d"), "jg"},   {QStringLiteral("101a"), "yz"},
        {QStringLiteral("200a"), "sm"},   {QStringLiteral("200f"), "zzmc"}, {QStringLiteral("210a"), "cbd"},
        {QStringLiteral("210c"), "cbs"},  {QStringLiteral("210d"), "cbn"},  {QStringLiteral("215a"), "ym"},
        {QStringLiteral("215c"), "lx"},   {QStringLiteral("215d"), "kb"},   {QStringLiteral("215e"), "fj"},
        {QStringLiteral("225a"), "csm"},  {QStringLiteral("225f"), "cszz"}, {QStringLiteral("330a"), "fz"},
        {QStringLiteral("690a"), "flh"},  {QStringLiteral("801c"), "bmrq"},
    };
    for (int i = 0; i < table.rowCount(); ++i) {
        marc::MarcRow& row = table.row(i);
        if (row.tag == QLatin1String("001")) {
            // 005 and 801$c both read bmrq. 690$v, 801$a and 801$b get fixed text whatever the hit
            // holds.
            row.data = text(hit, "kzh");
        } else if (row.tag == QLatin1String("005")) {
            row.data = text(hit, "bmrq");
        } else if (row.tag == QLatin1String("690") && row.code == QLatin1String("v")) {
            row.data = QStringLiteral("4");
        } else if (row.tag == QLatin1String("801") && row.code == QLatin1String("a")) {
            row.data = QStringLiteral("CN");
        } else if (row.tag == QLatin1String("801") && row.code == QLatin1String("b")) {
            row.data = QStringLiteral("Folium");
        } else {
            // The key is tag plus code: 210$c looks up "210c" and reads cbs. Rows with no mapped
            // column are cleared.
            const char* column = columns.value(row.tag + row.code);
            row.data = column ? text(hit, column) : QString();
        }
    }
}

}  // namespace folium::editor
