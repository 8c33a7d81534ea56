#include "conversion.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/schema/table.h"
#include "common/money/money.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace folium::import {

namespace {

// A value that could not be put into its column, and why.
struct ValueError {
    QString reason;
};

QString asText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        throw ValueError{QStringLiteral("二进制数据不能导入文本字段")};
    default:
        return v.toString();
    }
}

QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression ymd(QStringLiteral(R"(^(\d{4})[-/.年](\d{1,2})[-/.月](\d{1,2})日?(?:[ T].*)?$)"));
    const auto m = ymd.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (t.size() == 8)
        return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    return {};
}

QVariant toColumn(const QVariant& v, const db::Column& column) {
    if (v.isNull())
        return QVariant();
    switch (column.type) {
    case db::ColumnType::Date:
    case db::ColumnType::DateTime: {
        QDate d;
        if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (v.typeId() == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty())
                return QVariant();
            d = parseDate(v.toString());
        }
        if (!d.isValid())
            throw ValueError{QStringLiteral("[%1]不是有效的日期").arg(v.toString())};
        return column.type == db::ColumnType::Date ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)));
    }
    case db::ColumnType::Money: {
        // An amount goes in as whole cents, rounded once from the digits as written
        // (a number cell from the shortest text that gives back the same number).
        QString text;
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            text = QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        else
            text = v.toString();
        if (text.trimmed().isEmpty())
            return QVariant();
        const auto money = Money::parse(text);
        if (!money)
            throw ValueError{QStringLiteral("[%1]不是有效的金额").arg(v.toString())};
        return money->toDbValue();
    }
    case db::ColumnType::Decimal: {
        // An exact decimal keeps its digits as written.
        static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
        const QString text = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
            ? QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest)
            : v.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        if (!number.match(text).hasMatch())
            throw ValueError{QStringLiteral("[%1]不是有效的数值").arg(v.toString())};
        return QVariant(text);
    }
    case db::ColumnType::Integer:
    case db::ColumnType::SmallInt:
    case db::ColumnType::BigInt: {
        bool ok = false;
        const qlonglong n = v.typeId() == QMetaType::Double ? qlonglong(v.toDouble()) : v.toString().trimmed().toLongLong(&ok);
        if (v.typeId() == QMetaType::Double)
            ok = double(n) == v.toDouble();
        if (!ok)
            throw ValueError{QStringLiteral("[%1]不是有效的整数").arg(v.toString())};
        return QVariant(n);
    }
    case db::ColumnType::Boolean:
        return QVariant(v.toBool());
    case db::ColumnType::Binary:
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    default: {
        const QString text = asText(v);
        if (column.length > 0 && text.size() > column.length)
            throw ValueError{QStringLiteral("数据[%1]超出目标字段的长度%2").arg(text).arg(column.length)};
        return QVariant(text);
    }
    }
}

bool isMissing(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

}  // namespace

ImportReport runImport(db::Database& db, const ImportJob& job) {
    ImportReport report;
    const db::TableDef* table = db::findTable(targetTable(job.target));
    if (!table) {
        report.failure = QStringLiteral("目标表[%1]不存在！").arg(targetName(job.target));
        return report;
    }
    QList<db::Column> columns;
    QStringList names;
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
            const bool fromSource = m.source >= 0 && m.source < src.size() && !src[m.source].isNull();
            QVariant value;
            if (fromSource) {
                if (m.column.compare(QLatin1String("Kzh"), Qt::CaseInsensitive) == 0 && job.target == ImportTarget::Tsm)
                    value = QStringLiteral("0");
                else if (m.column.compare(QLatin1String("ISBN"), Qt::CaseInsensitive) == 0 && job.isbn)
                    value = job.isbn(asText(src[m.source]));
                else
                    value = src[m.source];
            } else {
                value = m.defaultValue;
            }
            if ((m.required && isMissing(value)) ||
                (value.typeId() == QMetaType::QString && value.toString() == kRequiredMarker)) {
                if (missing.isEmpty())
                    missing = m.caption;
                values << QVariant();
                continue;
            }
            try {
                values << toColumn(value, columns[i]);
            } catch (const ValueError& e) {
                const QString from = fromSource
                    ? QStringLiteral("源字段[%1]").arg(job.source.fields.value(m.source))
                    : QStringLiteral("默认值[%1]").arg(m.defaultValue);
                report.failure = QStringLiteral("第[%1]条数据，%2到目标字段[%3]出错：%4")
                                     .arg(r + 1).arg(from, m.caption, e.reason);
                report.done = r;
                return report;
            }
        }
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
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(targetTable(job.target), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery insert = db.prepare(sql);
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
    if (report.skipped.isEmpty() && report.refused.isEmpty())
        return {};
    QStringList lines;
    QList<RowNote> all;
    for (const RowNote& n : report.skipped)
        lines << QStringLiteral("第[%1]条数据%2，未导入").arg(n.row).arg(n.reason);
    for (const RowNote& n : report.refused)
        lines << QStringLiteral("第[%1]条数据被数据库拒绝：%2").arg(n.row).arg(n.reason);
    return QStringLiteral("以下%1条数据未导入：\n").arg(report.skipped.size() + report.refused.size()) +
           lines.join(QLatin1Char('\n'));
}

}  // namespace folium::import
