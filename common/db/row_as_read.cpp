/*
 * Saves a row only when it still holds what a form read. UpdateAsRead collects, per column, the
 * value read and the value to write. run() locks the target, compares the stored values with the
 * read ones, and writes only if every compared column matches; otherwise it throws
 * RowChangedError. sameAsRead matches loosely across driver types: blanks are one value, dates
 * match by day, date-times by second, numbers by value. Targets are a keyed row, a table's only
 * row, or an empty table to insert into. isUniqueKeyRefusal recognises a duplicate-key error from
 * either database.
 */
#include "common/db/row_as_read.h"

#include "common/db/dates.h"
#include "common/db/named_lock.h"

#include <QDate>
#include <QDateTime>

namespace folium::db {

namespace {

// Bool counts as a number, so a flag read as true matches a stored 1.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Null, an empty text and 0 are one "nothing": a form shows them alike.
bool blank(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    // A number is blank only when it is 0, so 0, 0.0 and false all match a null.
    if (isNumber(v)) return v.toDouble() == 0;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isEmpty();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QByteArray: return v.toByteArray().isEmpty();
    // Any other type is never blank and is compared below.
    default: return false;
    }
}

QDate dateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    // Text is read from its first ten characters, so a date-time text gives its day.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString secondsOf(const QVariant& v) {
    QDateTime t;
    if (v.typeId() == QMetaType::QDateTime) {
        t = v.toDateTime();
    } else if (v.typeId() == QMetaType::QDate) {
        t = v.toDate().startOfDay();
    } else {
        QString text = v.toString().trimmed();
        // A space between day and time becomes ISO's 'T', so "yyyy-MM-dd HH:mm:ss" text parses
        // like the ISO form.
        if (text.size() > 10 && text[10] == u' ') text[10] = u'T';
        t = QDateTime::fromString(text, Qt::ISODateWithMs);
        // Milliseconds are tried first; if both parses fail, the trimmed text itself is compared.
        if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
        if (!t.isValid()) return text;
    }
    // Formatting to whole seconds drops milliseconds, so two times that differ by less than a
    // second match.
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

bool sameNumber(const QVariant& number, const QVariant& other) {
    bool ok = false;
    const double d = other.toDouble(&ok);
    // The other side must itself read as a number: "12" equals 12, but "12a" matches nothing.
    return ok && d == number.toDouble();
}

}  // namespace

QString rowChangedMessage() {
    return QStringLiteral("数据已被其他工作站修改或删除，不能保存，请重新读取后再修改！");
}

bool sameAsRead(const QVariant& storedValue, const QVariant& asReadValue) {
    // Values of our own types (Money) as they are bound.
    const auto bound = [](const QVariant& v) { return v.typeId() >= QMetaType::User ? toDbValue(v) : v; };
    const QVariant stored = bound(storedValue), asRead = bound(asReadValue);
    // If either side is blank, they match only when both are: a stored null matches a read empty
    // text, but 5 does not match a null.
    if (blank(stored) || blank(asRead)) return blank(stored) && blank(asRead);
    // The read side is tested first. A read date matches a stored value on the same day; a read
    // date-time matches to the second, with a stored date taken as its midnight.
    for (const QVariant* v : {&asRead, &stored}) {
        const QVariant& other = v == &asRead ? stored : asRead;
        if (v->typeId() == QMetaType::QDate) return dateOf(other) == v->toDate();
        if (v->typeId() == QMetaType::QDateTime) return secondsOf(other) == secondsOf(*v);
    }
    if (asRead.typeId() == QMetaType::QByteArray || stored.typeId() == QMetaType::QByteArray)
        return stored.toByteArray() == asRead.toByteArray();
    // If either side is a number, the two compare numerically, so text "3.0" matches 3.
    if (isNumber(asRead)) return sameNumber(asRead, stored);
    if (isNumber(stored)) return sameNumber(stored, asRead);
    return stored.toString() == asRead.toString();
}

UpdateAsRead::UpdateAsRead(const QString& table, const QStringList& keyColumns, const QVariantList& key)
    : m_table(table), m_keyColumns(keyColumns), m_key(key) {
    // Key columns and values must pair one to one, with at least one key column for the where
    // clause.
    if (keyColumns.isEmpty() || keyColumns.size() != key.size())
        throw DbError(QStringLiteral("UpdateAsRead: %1 key column(s), %2 value(s)").arg(keyColumns.size()).arg(key.size()),
                      table);
}

UpdateAsRead UpdateAsRead::onlyRow(const QString& table) { return UpdateAsRead(table, Target::OnlyRow); }

UpdateAsRead UpdateAsRead::intoEmptyTable(const QString& table) { return UpdateAsRead(table, Target::EmptyTable); }

UpdateAsRead& UpdateAsRead::set(const QString& column, const QVariant& asRead, const QVariant& value) {
    // set both compares and writes, check only compares, and write only writes; the two flags
    // decide which lists run() puts the column in.
    m_columns << Column{column, asRead, value, true, true};
    return *this;
}

UpdateAsRead& UpdateAsRead::set(const QStringList& columns, const QVariantList& asRead, const QVariantList& values) {
    if (asRead.size() != columns.size() || values.size() != columns.size())
        throw DbError(QStringLiteral("UpdateAsRead: %1 column(s), %2 and %3 value(s)")
                          .arg(columns.size())
                          .arg(asRead.size())
                          .arg(values.size()),
                      m_table);
    for (int i = 0; i < columns.size(); ++i) set(columns[i], asRead[i], values[i]);
    return *this;
}

UpdateAsRead& UpdateAsRead::check(const QString& column, const QVariant& asRead) {
    m_columns << Column{column, asRead, {}, true, false};
    return *this;
}

UpdateAsRead& UpdateAsRead::write(const QString& column, const QVariant& value) {
    m_columns << Column{column, {}, value, false, true};
    return *this;
}

void UpdateAsRead::run(Database& db) const {
    // Only-row and empty-table targets have no key and go to runOnTable.
    if (m_target != Target::KeyedRow) return runOnTable(db);
    const Dialect& d = db.dialect();
    const QString table = d.quoteIdentifier(m_table);
    QStringList where;
    for (const QString& k : m_keyColumns) where << d.quoteIdentifier(k) + QStringLiteral("=?");
    const QString whereText = where.join(QStringLiteral(" and "));

    QStringList read, sets;
    QVariantList setBinds;
    for (const Column& c : m_columns) {
        const QString name = d.quoteIdentifier(c.name);
        if (c.compared) read << name;
        if (c.written) {
            sets << name + QStringLiteral("=?");
            setBinds << c.value;
        }
    }
    // With no compared column the select still needs one column to show that the row exists, so
    // the first key column serves.
    if (read.isEmpty()) read << d.quoteIdentifier(m_keyColumns.first());

    // The select with the dialect's forUpdate suffix runs inside the transaction, so the
    // comparison and the update act on the same locked row.
    Transaction tx(db);
    const ResultTable now = db.select(
        QStringLiteral("select %1 from %2 where %3").arg(read.join(u','), table, whereText) + d.forUpdate(), m_key);
    // Zero rows (deleted) and more than one row both count as changed.
    if (now.rowCount() != 1) throw RowChangedError(m_table);
    // k walks the select's columns, which follow the compared columns in order; write-only columns
    // are skipped.
    int k = 0;
    for (const Column& c : m_columns) {
        if (!c.compared) continue;
        if (!sameAsRead(now.rows[0].value(k++), c.asRead)) throw RowChangedError(m_table);
    }
    if (!sets.isEmpty())
        db.execute(QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(u','), whereText), setBinds + m_key);
    tx.commit();
}

void UpdateAsRead::runOnTable(Database& db) const {
    const Dialect& d = db.dialect();
    const QString table = d.quoteIdentifier(m_table);
    QStringList read, written;
    QVariantList binds;
    for (const Column& c : m_columns) {
        if (c.compared) read << d.quoteIdentifier(c.name);
        if (c.written) {
            written << d.quoteIdentifier(c.name);
            binds << c.value;
        }
    }

    Transaction tx(db);
    // A row-level lock cannot hold a table empty: every save of the table takes its name.
    lockNamed(db, QStringLiteral("only row of ") + m_table);
    // The table must still be empty once the lock is held; a row there means another save inserted
    // first.
    if (m_target == Target::EmptyTable) {
        if (db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong() != 0)
            throw RowChangedError(m_table);
        // One "?" is made per written column: three columns give "(?,?,?)".
        if (!written.isEmpty())
            db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(table, written.join(u','), QStringList(written.size(), QStringLiteral("?")).join(u',')),
                       binds);
    } else {
        // A constant column lets the select count the rows when nothing is compared.
        if (read.isEmpty()) read << QStringLiteral("1");
        const ResultTable now =
            db.select(QStringLiteral("select %1 from %2").arg(read.join(u','), table) + d.forUpdate());
        if (now.rowCount() != 1) throw RowChangedError(m_table);
        int k = 0;
        for (const Column& c : m_columns) {
            if (!c.compared) continue;
            if (!sameAsRead(now.rows[0].value(k++), c.asRead)) throw RowChangedError(m_table);
        }
        if (!written.isEmpty()) {
            for (QString& w : written) w += QStringLiteral("=?");
            // There is no where clause: the check above proved the table holds exactly one row.
            db.execute(QStringLiteral("update %1 set %2").arg(table, written.join(u',')), binds);
        }
    }
    tx.commit();
}

bool isUniqueKeyRefusal(const DbError& error) {
    // PostgreSQL: SQLSTATE unique_violation. SQLite: the extended codes of a unique or
    // primary key refusal, or the plain constraint code with SQLite's own words.
    const QString& code = error.code();
    if (code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555")) return true;
    // The message texts cover errors that arrive without one of these codes.
    const QString& text = error.message();
    return text.contains(QLatin1String("UNIQUE constraint failed")) ||
           text.contains(QLatin1String("duplicate key value violates unique constraint"));
}

}  // namespace folium::db
