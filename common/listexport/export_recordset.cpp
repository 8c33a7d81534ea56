/*
 * Writes a title block, headings and one row per record into a workbook, saves it once, and
 * reports the result as an Outcome with an information notice. Each column gets a conversion once
 * from its name, and cellValue applies it to every non-blank value before the workbook takes it.
 * Any exception, a failed conversion included, skips the save and becomes a failed outcome. The
 * Recordset overload copies its values into a ResultTable and hands over to the table overload.
 */
#include "common/listexport/export_recordset.h"

#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/workbook/workbook.h"

#include <QRegularExpression>

#include <exception>

namespace folium::listexport {

namespace {

enum class FieldType { AsDelivered, Money, Date, Number };

// Money wins over dates and dates over numbers when a name is in more than one list; names match
// regardless of case.
FieldType typeOf(const QString& field, const FieldTypes& types)
{
    if (types.money.contains(field, Qt::CaseInsensitive))
        return FieldType::Money;
    if (types.dates.contains(field, Qt::CaseInsensitive))
        return FieldType::Date;
    if (types.numbers.contains(field, Qt::CaseInsensitive))
        return FieldType::Number;
    return FieldType::AsDelivered;
}

// Invalid, Null, or text of blanks only; such values are written as delivered and never converted.
bool blank(const QVariant& value)
{
    return !value.isValid() || value.isNull()
           || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// The value of a field of the given type as the workbook takes it.
QVariant cellValue(const QVariant& value, FieldType type, const QString& field)
{
    if (type == FieldType::AsDelivered || blank(value))
        return value;
    switch (type) {
    case FieldType::Money: {
        const QStringList names{field};
        const QVariantList values{value};
        // A one-field Row reuses its money reading; an error thrown here ends the whole export in
        // the catch blocks below, so no file is saved.
        return QVariant::fromValue(db::Row(names, values).money(0));  // ValueError when it is no amount
    }
    case FieldType::Date: {
        const QDateTime at = db::readDateTime(value);
        // A value readDateTime cannot read stays as delivered.
        return at.isValid() ? QVariant(at) : value;
    }
    case FieldType::Number: {
        if (value.typeId() != QMetaType::QString)
            return value;
        static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,15}$"));
        const QString text = value.toString().trimmed();
        if (whole.match(text).hasMatch())
            return QVariant(text.toLongLong());
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok ? QVariant(number) : value;
    }
    case FieldType::AsDelivered:
        break;
    }
    return value;
}

QString reasonOf(const std::exception& e)
{
    // A DbError's own message is used in place of what().
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromStdString(e.what());
}

Outcome<bool> failed(const QString& text)
{
    return {false, info(text)};
}

}  // namespace

QString exportFailure(const workbook::WorkbookError& e, const QString& otherwise)
{
    // Only a File cause swaps the given prefix for kFileRefused; the reason follows either prefix.
    return (e.cause() == workbook::WorkbookError::Cause::File ? QString::fromUtf8(kFileRefused) : otherwise)
           + e.message();
}

Outcome<bool> ExportRecordset(const QString& libraryName, const db::ResultTable& rows, const QString& fileName,
                              const QString& title, const QString& infoLine, const QStringList& headings,
                              const FieldTypes& types)
{
    try {
        workbook::Workbook book;
        book.setText(1, 1, libraryName + title);
        book.setText(3, 1, infoLine);
        for (int j = 0; j < headings.size(); ++j)
            book.setText(4, j + 1, headings[j]);

        // Types are worked out once per column, not once per cell.
        QList<FieldType> fieldTypes;
        for (const QString& field : rows.columns)
            fieldTypes << typeOf(field, types);
        for (int i = 0; i < rows.rowCount(); ++i) {
            const QVariantList& record = rows.rows[i];
            // QList::value gives an invalid QVariant past the record's end, so a short record
            // leaves its later cells blank.
            for (int j = 0; j < rows.columnCount(); ++j)
                book.setValue(5 + i, j + 1, cellValue(record.value(j), fieldTypes[j], rows.columns[j]));
        }
        // Saving only after every cell is set means a failure anywhere before it leaves no new
        // file.
        book.save(fileName);
    } catch (const workbook::WorkbookError& e) {
        return failed(exportFailure(e));
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(kExportFailure) + reasonOf(e));
    }
    return {true, info(QStringLiteral("数据导出成功，保存为文件[") + fileName + QStringLiteral("]！"))};
}

Outcome<bool> ExportRecordset(const QString& libraryName, const db::Recordset& rows, const QString& fileName,
                              const QString& title, const QString& infoLine, const QStringList& headings,
                              const FieldTypes& types)
{
    // A closed recordset fails before any workbook is built.
    if (!rows.isOpen())
        return failed(QString::fromUtf8(kExportFailure) + QStringLiteral("记录集未打开"));
    db::ResultTable table;
    table.columns = rows.columnNames();
    table.rows.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r) {
        QVariantList record;
        record.reserve(table.columnCount());
        for (int c = 0; c < table.columnCount(); ++c)
            record << rows.valueAt(r, c);
        table.rows << record;
    }
    return ExportRecordset(libraryName, table, fileName, title, infoLine, headings, types);
}

}  // namespace folium::listexport
