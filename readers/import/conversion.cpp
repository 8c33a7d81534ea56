/*
 * Writes the source rows into the target table following the column map, in two passes. The first
 * pass resolves each map row to a column of the target's schema, builds each row's values from the
 * source field or the default, and converts them to the column types. A conversion error stops the
 * run before anything is written, while a row lacking a required value is set aside as skipped.
 * The second pass inserts the remaining rows with one prepared statement, counting each stored row
 * and noting each refused one. closingMessage and notImportedMessage turn the report into the
 * texts shown.
 */
#include "conversion.h"

#include "value_conversion.h"

#include "common/db/database.h"
#include "common/db/schema/table.h"

namespace folium::import {

namespace {

// Null, or text that is blank after trimming: "  " counts as missing.
bool isMissing(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

}  // namespace

ImportReport runImport(db::Database& db, const ImportJob& job) {
    ImportReport report;
    // Looked up in the schema by the target's table name. If there is no definition, the run ends
    // with no row read.
    const db::TableDef* table = db::findTable(targetTable(job.target));
    if (!table) {
        report.failure = QStringLiteral("目标表[%1]不存在！").arg(targetName(job.target));
        return report;
    }
    QList<db::Column> columns;
    QStringList names;
    // Columns are matched case-insensitively, and the insert uses the schema's own spelling, so
    // the map's Kzh or ISBN may differ in case from the table.
    for (const ColumnMapRow& m : job.map) {
        const auto it = std::find_if(table->columns.begin(), table->columns.end(), [&](const db::Column& c) {
            return c.name.compare(m.column, Qt::CaseInsensitive) == 0;
        });
        if (it == table->columns.end()) {
            report.failure = QStringLiteral("目标表[%1]中没有字段[%2]！").arg(targetName(job.target), m.column);
            return report;
        }
        columns << *it;
        names << it->name;
    }

    // Fill every row first: a value that does not fit stops the run before
    // anything is written.
    QList<QVariantList> pending;
    QList<int> pendingRows;
    for (int r = 0; r < job.source.rows.size(); ++r) {
        const QVariantList& src = job.source.rows[r];
        QVariantList values;
        QString missing;
        for (int i = 0; i < job.map.size(); ++i) {
            const ColumnMapRow& m = job.map[i];
            // A source counts only when its index lies inside this row and its value is not Null.
            // Otherwise the default is used; a Null author takes 不详.
            const bool fromSource = m.source >= 0 && m.source < src.size() && !src[m.source].isNull();
            // A value that cannot be read (bytes or a number that is no
            // number, also as an ISBN) stops the run like one that does not fit.
            try {
                QVariant value;
                if (fromSource) {
                    // For tsm, 流水号 is always "0" when fed from a source, whatever the field holds.
                    if (m.column.compare(QLatin1String("Kzh"), Qt::CaseInsensitive) == 0 &&
                        job.target == ImportTarget::Tsm)
                        value = QStringLiteral("0");
                    else if (m.column.compare(QLatin1String("ISBN"), Qt::CaseInsensitive) == 0 && job.isbn)
                        value = job.isbn(asText(src[m.source]));
                    else
                        value = src[m.source];
                } else {
                    value = m.defaultValue;
                }
                // A required value that is missing, or any value still equal to the marker, marks
                // the row. Only the first such caption goes into the skip note.
                if ((m.required && isMissing(value)) ||
                    (value.typeId() == QMetaType::QString && value.toString() == kRequiredMarker)) {
                    if (missing.isEmpty())
                        missing = m.caption;
                    values << QVariant();
                    continue;
                }
                values << toColumn(value, columns[i]);
            } catch (const ValueError& e) {
                // The message gives the 1-based row and says whether the source field or the
                // default failed. done keeps the number of rows checked before it.
                const QString from = fromSource
                    ? QStringLiteral("源字段[%1]").arg(job.source.fields.value(m.source))
                    : QStringLiteral("默认值[%1]").arg(m.defaultValue);
                report.failure = QStringLiteral("第[%1]条数据，%2到目标字段[%3]出错：%4")
                                     .arg(r + 1).arg(from, m.caption, e.reason);
                report.done = r;
                return report;
            }
        }
        // A row with a missing value is skipped, and the others wait for the write. done and
        // progress count every row checked, skipped or not.
        if (!missing.isEmpty())
            report.skipped << RowNote{r + 1, QStringLiteral("缺少[%1]").arg(missing)};
        else {
            pending << values;
            pendingRows << r + 1;
        }
        report.done = r + 1;
        if (job.progress)
            job.progress(report.done);
    }

    // The final write: each row the database accepts is stored.
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    // One placeholder per map column, so twelve columns give twelve question marks.
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(targetTable(job.target), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery insert = db.prepare(sql);
    // A refused row does not stop the rest. Its 1-based row number and the database's message are
    // kept.
    for (int i = 0; i < pending.size(); ++i) {
        try {
            db::Database::bind(insert, pending[i]);
            db.run(insert);
            ++report.stored;
        } catch (const db::DbError& e) {
            report.refused << RowNote{pendingRows[i], e.message()};
        }
    }
    return report;
}

QString closingMessage(int stored) {
    return QStringLiteral("数据导入完成，共导入[%1]条数据！").arg(stored);
}

QString notImportedMessage(const ImportReport& report) {
    // Empty when nothing was skipped or refused, so the caller has nothing to show.
    if (report.skipped.isEmpty() && report.refused.isEmpty())
        return {};
    QStringList lines;
    QList<RowNote> all;
    // Skipped rows are listed before refused ones, each with its 1-based number, under a header
    // giving their total.
    for (const RowNote& n : report.skipped)
        lines << QStringLiteral("第[%1]条数据%2，未导入").arg(n.row).arg(n.reason);
    for (const RowNote& n : report.refused)
        lines << QStringLiteral("第[%1]条数据被数据库拒绝：%2").arg(n.row).arg(n.reason);
    return QStringLiteral("以下%1条数据未导入：\n").arg(report.skipped.size() + report.refused.size()) +
           lines.join(QLatin1Char('\n'));
}

}  // namespace folium::import
