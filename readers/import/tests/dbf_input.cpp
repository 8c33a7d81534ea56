/*
 * Runs one fuzzer input through the .dbf reader and then through column conversion, as an import
 * would. The reader gets the input as the table and, for its memo, the bytes past the last record
 * by the header. A refusal by the reader is returned as its message. Otherwise every value is
 * converted into one column of each type, and conversions that throw ValueError are counted.
 */
#include "dbf_input.h"

#include "common/db/schema/table.h"
#include "readers/import/dbf_source.h"
#include "readers/import/value_conversion.h"

#include <QtEndian>

namespace folium::import::testing {

namespace {

// Where the records end by the header (the whole input when it is too short to say).
qsizetype recordsEnd(QByteArrayView input) {
    // Under 12 bytes the header has no record count or lengths, so the memo is empty.
    if (input.size() < 12) return input.size();
    const auto* b = reinterpret_cast<const uchar*>(input.data());
    // Header length at offset 8 plus record count at 4 times record length at 10. For example 65 +
    // 1 × 10 = 75, so an 80-byte input gives a 5-byte memo. Counted in qint64, so large header
    // values cannot overflow.
    const qint64 end = qint64(qFromLittleEndian<quint16>(b + 8)) +
                       qint64(qFromLittleEndian<quint32>(b + 4)) * qFromLittleEndian<quint16>(b + 10);
    return end < input.size() ? qsizetype(end) : input.size();
}

}  // namespace

DbfInputOutcome readDbfInput(QByteArrayView input) {
    // Built once for all inputs: one column per type, with width 20 for text and 12,2 for
    // decimals.
    static const QList<db::Column> columns = [] {
        QList<db::Column> all;
        using T = db::ColumnType;
        for (const T type : {T::Text, T::LongText, T::Integer, T::SmallInt, T::BigInt, T::Money, T::Decimal, T::Real,
                             T::Boolean, T::Date, T::DateTime, T::Binary}) {
            db::Column c;
            c.name = QStringLiteral("c");
            c.type = type;
            c.length = type == T::Text ? 20 : type == T::Decimal ? 12 : 0;
            c.scale = type == T::Decimal ? 2 : 0;
            all << c;
        }
        return all;
    }();
    DbfInputOutcome outcome;
    const QByteArray bytes = input.toByteArray();
    SourceTable table;
    try {
        // The memo callback is given to the reader, which calls it only when it needs a memo file.
        table = readDbfBytes(bytes, QStringLiteral("fuzz.dbf"), QStringLiteral("fuzz"), [&bytes] {
            return MemoBytes{QStringLiteral("fuzz.fpt"), bytes.mid(recordsEnd(bytes))};
        });
    } catch (const ImportError& e) {
        outcome.refusal = e.message();
        return outcome;
    }
    outcome.rows = int(table.rows.size());
    // Every value against every column type; each ValueError counts once, so one value can count
    // several times.
    for (const QVariantList& row : table.rows)
        for (const QVariant& value : row)
            for (const db::Column& column : columns) {
                try {
                    toColumn(value, column);
                } catch (const ValueError&) {
                    ++outcome.refusedValues;
                }
            }
    return outcome;
}

}  // namespace folium::import::testing
