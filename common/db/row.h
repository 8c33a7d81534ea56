#pragma once
// One row of a result, read with typed getters: the same type comes back on SQLite
// and on PostgreSQL whatever the driver handed over (count(*) as qlonglong or
// qulonglong, a date as QDate or text, money as integer cents, "x is null" as 1 or
// true).
//
//   const ResultTable t = db.select("select dzzh, xm, qkje, yxq, zt from reader where dzzh=?", {card});
//   if (t.rowCount() == 0) ...;
//   const Row r = t.row(0);
//   QString name = r.text("xm");          // null: ""
//   Money owed = r.money("qkje");          // null: refused
//   QDate expires = r.date("yxq");         // null: invalid QDate
//   qint16 status = r.int16("zt");         // null, no number, beyond 16 bits: refused
//   bool stopped = r.boolean("zt");        // 0 / 1 / true / false; null: false
//   Money total = moneyValue(db.scalar("select sum(qkje) from fk where dzzh=?", {card}));  // null: 0
//
// Columns are named case-insensitively or given by position. A value that cannot be
// read as asked throws ValueError with a sentence for a message box:
//   "无效使用 Null（col）", "类型不匹配（col）", "溢出（col）".
// A Row refers to the columns and values it was made from: keep those while reading.

#include "common/db/db_error.h"
#include "common/money/money.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

namespace folium::db {

class ValueError : public DbError {
public:
    using DbError::DbError;
};

class Row {
public:
    Row(const QStringList& columns, const QVariantList& values) : m_columns(&columns), m_values(&values) {}

    int columnCount() const { return int(m_columns->size()); }
    int columnIndex(const QString& name) const;  // -1 when absent
    QString columnName(int column) const { return m_columns->value(column); }

    // The value as the driver gave it. An unknown column throws DbError.
    QVariant value(int column) const;
    QVariant value(const QString& column) const { return value(require(column)); }
    bool isNull(int column) const { return value(column).isNull(); }
    bool isNull(const QString& column) const { return isNull(require(column)); }

    // Text: null gives ""; a date "yyyy-MM-dd", a date-time "yyyy-MM-dd HH:mm:ss".
    QString text(int column) const;
    QString text(const QString& column) const { return text(require(column)); }
    // The same, but null is refused.
    QString requiredText(int column) const;
    QString requiredText(const QString& column) const { return requiredText(require(column)); }

    // Whole numbers: numeric text is read, fractions round half to even; null, text
    // that is no number and values beyond the type are refused.
    qint64 integer(int column) const;
    qint64 integer(const QString& column) const { return integer(require(column)); }
    int int32(int column) const;
    int int32(const QString& column) const { return int32(require(column)); }
    qint16 int16(int column) const;
    qint16 int16(const QString& column) const { return int16(require(column)); }

    // A flag: 0 / 1 / true / false (any number not 0 is true); null is false.
    bool boolean(int column) const;
    bool boolean(const QString& column) const { return boolean(require(column)); }

    // null or unreadable: an invalid value. A date-time column read as a date gives its day.
    QDate date(int column) const;
    QDate date(const QString& column) const { return date(require(column)); }
    QDateTime dateTime(int column) const;
    QDateTime dateTime(const QString& column) const { return dateTime(require(column)); }

    // A money column (whole cents); null is refused.
    Money money(int column) const;
    Money money(const QString& column) const { return money(require(column)); }

private:
    int require(const QString& column) const;
    const QStringList* m_columns;
    const QVariantList* m_values;
};

// A money value handed over outside a row (a scalar, a sum, a cell of a list),
// read as Row::money() reads a money column; Null gives zero.
Money moneyValue(const QVariant& value);

}  // namespace folium::db
