/*
 * Decides whether a value stored now equals the value a form read, and runs the guarded update,
 * compare-only and delete built on that test. Each side goes through seen(), which reduces it to a
 * Seen (nothing, number, text, day, second or bytes) using the column's schema type when
 * findColumn() knows the column, and same() then compares two Seens, reading a text as the other
 * side's kind when the kinds differ. UpdateAsRead::run() collects the columns given by set(),
 * check() and write(), reads and locks the row by its key in one transaction, requires exactly one
 * row, compares each compared column with sameAsRead(), and only then writes. Keyless one-row
 * tables go through runOnTable() under a named lock. CompareAsRead is an UpdateAsRead with nothing
 * written, and DeleteAsRead repeats the same read-lock-compare before its delete.
 */
#include "common/db/guard/row_as_read.h"

#include "common/db/dates.h"
#include "common/db/guard/named_lock.h"

#include "common/money/money.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace folium::db {

namespace {

// Bool counts as a number, so true and false compare as 1 and 0 through numberOf().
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

// Column types in which seen() tries a text value as a decimal number before keeping it as text.
bool isNumberColumn(ColumnType type) {
    switch (type) {
    case ColumnType::Id:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
    case ColumnType::Money:
    case ColumnType::Decimal:
    case ColumnType::Real:
    case ColumnType::Boolean:
        return true;
    default:
        return false;
    }
}

// A value as the compare sees it: nothing (Null, an empty text, an invalid date, no
// bytes), a number, a text, a day, a second or bytes.
struct Seen {
    // Only the field that matches `kind` is meaningful; `whole` and `integer` are used only for
    // numbers.
    enum class Kind { Nothing, Number, Text, Day, Second, Bytes } kind = Kind::Nothing;
    bool whole = false;  // the number is `integer` exactly
    qint64 integer = 0;
    double real = 0;
    QString text;
    QDate day;
    QDateTime second;
    QByteArray bytes;
};

Seen nothing() { return {}; }

// Both `integer` and `real` are filled, so sameNumber() works whether the other side is whole or
// not.
Seen number(qint64 n) {
    Seen s;
    s.kind = Seen::Kind::Number;
    s.whole = true;
    s.integer = n;
    s.real = double(n);
    return s;
}

Seen number(double d) {
    // A whole double within the 64-bit range is that whole number exactly.
    if (d == std::trunc(d) && std::abs(d) < 9.2e18) return number(qint64(d));
    Seen s;
    s.kind = Seen::Kind::Number;
    s.real = d;
    return s;
}

Seen text(const QString& t) {
    // An empty text is nothing, so "" equals Null and the number 0; a text of blanks is still text
    // here.
    if (t.isEmpty()) return nothing();
    Seen s;
    s.kind = Seen::Kind::Text;
    s.text = t;
    return s;
}

Seen day(const QDate& d) {
    if (!d.isValid()) return nothing();
    Seen s;
    s.kind = Seen::Kind::Day;
    s.day = d;
    return s;
}

Seen second(const QDateTime& t) {
    if (!t.isValid()) return nothing();
    Seen s;
    s.kind = Seen::Kind::Second;
    // Whole seconds: a column keeps no more.
    s.second = QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return s;
}

Seen numberOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return number(v.toDouble());
    // An unsigned value above the signed 64-bit maximum can only be seen as a double, and so is
    // not exact.
    case QMetaType::ULongLong: return v.toULongLong() > quint64(LLONG_MAX) ? number(v.toDouble()) : number(v.toLongLong());
    default: return number(v.toLongLong());  // the whole types and bool (0 / 1)
    }
}

// A decimal number as text: blanks around, a sign, digits with at most one point.
std::optional<Seen> numberText(const QString& t) {
    // Accepts "12", "12.", ".5" and " +3.00 ", but not exponents, thousands separators or an empty
    // text.
    static const QRegularExpression form(QStringLiteral("^\\s*[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    if (!form.match(t).hasMatch()) return std::nullopt;
    const QString plain = t.trimmed();
    bool ok = false;
    if (!plain.contains(u'.')) {
        const qint64 n = plain.toLongLong(&ok);
        if (ok) return number(n);
    }
    const double d = plain.toDouble(&ok);
    if (!ok) return std::nullopt;
    return number(d);
}

bool isoDateText(const QString& t) { return isIsoDateText(t.trimmed()); }

// How the value is seen where the column's type is known (a column of the schema)
// or, without one, from the value alone.
Seen seen(const QVariant& value, std::optional<ColumnType> type) {
    // Null and invalid values are nothing, whatever the column's type.
    if (!value.isValid() || value.isNull()) return nothing();
    if (value.metaType() == QMetaType::fromType<Money>()) {
        const Money m = value.value<Money>();
        // A money value in a column of amounts (not of cents) is its amount.
        if (type == ColumnType::Decimal || type == ColumnType::Real) return *numberText(m.toString());
        return number(m.cents());
    }
    // Types registered by the program are turned into their database value by toDbValue() before
    // they are judged.
    const QVariant v = value.typeId() >= QMetaType::User ? toDbValue(value) : value;
    if (!v.isValid() || v.isNull()) return nothing();
    const int id = v.typeId();
    if (type && id == QMetaType::QString) {
        // Text in a column of a known type: what the window shows of such a value.
        const QString t = v.toString();
        // A blank text in a column that is not Text or LongText is nothing, so it equals Null or 0
        // there.
        if (t.trimmed().isEmpty() && *type != ColumnType::Text && *type != ColumnType::LongText) return nothing();
        switch (*type) {
        case ColumnType::Money:
            // Money text is parsed to cents, so a text and a money value of the same cents compare
            // equal; an unparsable text stays text.
            if (const std::optional<Money> m = Money::parse(t)) return number(m->cents());
            return text(t);
        case ColumnType::Date:
            // Only ISO text becomes a day; other text stays text and later matches a day only
            // through textIs(), which needs ISO text.
            return isoDateText(t) ? day(readDate(t.trimmed())) : text(t);
        case ColumnType::DateTime:
            return isoDateText(t) ? second(readDateTime(t.trimmed())) : text(t);
        default:
            // Example: "2.00" in an Integer column is seen as whole 2 and equals a stored 2.
            if (isNumberColumn(*type))
                if (const std::optional<Seen> n = numberText(t)) return *n;
            return text(t);
        }
    }
    // Values that are not text, and all values of an unknown column, are judged by their own type.
    if (isNumber(v)) return numberOf(v);
    switch (id) {
    case QMetaType::QDate: return day(v.toDate());
    case QMetaType::QDateTime:
        // A date-time in a Date column counts only by its day.
        return type == ColumnType::Date ? day(v.toDateTime().date()) : second(v.toDateTime());
    case QMetaType::QByteArray: {
        Seen s;
        s.bytes = v.toByteArray();
        // Empty bytes are nothing, like an empty text.
        s.kind = s.bytes.isEmpty() ? Seen::Kind::Nothing : Seen::Kind::Bytes;
        return s;
    }
    // Any other type is compared through its text form; if that text is empty it is nothing.
    default: return text(v.toString());
    }
}

bool sameNumber(const Seen& a, const Seen& b) {
    // Two whole numbers compare as integers, so large values are not rounded through double;
    // otherwise the doubles compare, and 2 against 2.5 gives false.
    if (a.whole && b.whole) return a.integer == b.integer;
    return a.real == b.real;
}

// A text against a value of another kind: the text read as that kind.
bool textIs(const QString& t, const Seen& other) {
    // Text against text never reaches here, since same() handles equal kinds first; against
    // nothing it gives false.
    switch (other.kind) {
    case Seen::Kind::Number: {
        const std::optional<Seen> n = numberText(t);
        return n && sameNumber(*n, other);
    }
    case Seen::Kind::Day: return isoDateText(t) && readDate(t.trimmed()) == other.day;
    case Seen::Kind::Second: return isoDateText(t) && second(readDateTime(t.trimmed())).second == other.second;
    case Seen::Kind::Bytes: return t.toUtf8() == other.bytes;
    default: return false;
    }
}

bool same(const Seen& a, const Seen& b) {
    using K = Seen::Kind;
    // Equal kinds compare by their own field. Mixed kinds go through the checks below in order:
    // nothing first, so nothing against a text "0" gives false.
    if (a.kind == b.kind) {
        switch (a.kind) {
        case K::Nothing: return true;
        case K::Number: return sameNumber(a, b);
        case K::Text: return a.text == b.text;
        case K::Day: return a.day == b.day;
        case K::Second: return a.second == b.second;
        case K::Bytes: return a.bytes == b.bytes;
        }
    }
    // A number 0 and nothing: a window shows them alike. A text "0" is not nothing.
    if (a.kind == K::Nothing) return b.kind == K::Number && b.real == 0;
    if (b.kind == K::Nothing) return a.kind == K::Number && a.real == 0;
    // A text against a number, day, second or bytes is read as that kind; it never equals the
    // other side otherwise.
    if (a.kind == K::Text) return textIs(a.text, b);
    if (b.kind == K::Text) return textIs(b.text, a);
    // A day against a date and time: the day of it.
    if (a.kind == K::Day && b.kind == K::Second) return a.day == b.second.date();
    if (a.kind == K::Second && b.kind == K::Day) return a.second.date() == b.day;
    return false;
}

// nullopt for a table or column that the schema lacks, so seen() then judges by the values alone.
std::optional<ColumnType> columnType(const QString& table, const QString& column) {
    if (const Column* c = findColumn(table, column)) return c->type;
    return std::nullopt;
}

}  // namespace

QString rowChangedMessage() {
    return QStringLiteral("数据已被其他工作站修改或删除，不能保存，请重新读取后再修改！");
}

bool sameAsRead(const QVariant& stored, const QVariant& asRead, std::optional<ColumnType> type) {
    // Both sides are seen under the same type, so for example "12.50" and 1250 cents meet as the
    // same number.
    return same(seen(stored, type), seen(asRead, type));
}

UpdateAsRead::UpdateAsRead(const QString& table, const QStringList& keyColumns, const QVariantList& key)
    : UpdateAsRead("UpdateAsRead", table, keyColumns, key) {}

UpdateAsRead::UpdateAsRead(const char* helper, const QString& table, const QStringList& keyColumns,
                           const QVariantList& key)
    : m_helper(helper), m_table(table), m_keyColumns(keyColumns), m_key(key) {
    // An empty key, or a count mismatch, is refused before anything is built; the message names
    // the class the caller made.
    if (keyColumns.isEmpty() || keyColumns.size() != key.size())
        throw DbError(QStringLiteral("%1: %2 key column(s), %3 value(s)")
                          .arg(QLatin1String(m_helper))
                          .arg(keyColumns.size())
                          .arg(key.size()),
                      table);
}

UpdateAsRead UpdateAsRead::onlyRow(const QString& table) { return UpdateAsRead(table, Target::OnlyRow); }

UpdateAsRead UpdateAsRead::intoEmptyTable(const QString& table) { return UpdateAsRead(table, Target::EmptyTable); }

UpdateAsRead& UpdateAsRead::set(const QString& column, const QVariant& asRead, const QVariant& value) {
    // set() marks the column both compared and written; check() and write() below set only one
    // flag each.
    m_columns << Column{column, asRead, value, true, true};
    return *this;
}

UpdateAsRead& UpdateAsRead::set(const QStringList& columns, const QVariantList& asRead, const QVariantList& values) {
    // The lengths are checked before any column is added, so a mismatch adds nothing.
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
    // intoEmptyTable is exempt because its count of zero rows is its compare. The hint names
    // check() alone when the caller made a CompareAsRead.
    if (m_target != Target::EmptyTable && std::none_of(m_columns.begin(), m_columns.end(), [](const Column& c) {
            return c.compared;
        }))
        throw std::logic_error(
            QStringLiteral("%1 on %2: nothing compared with what was read (give it %3)")
                .arg(QLatin1String(m_helper), m_table,
                     qstrcmp(m_helper, "CompareAsRead") == 0 ? QStringLiteral(".check()")
                                                             : QStringLiteral(".set() or .check()"))
                .toStdString());
    // OnlyRow and EmptyTable have no key and are handled by runOnTable().
    if (m_target != Target::KeyedRow) return runOnTable(db);
    const Dialect& d = db.dialect();
    const QString table = d.quoteIdentifier(m_table);
    QStringList where;
    // Each key column is matched with "=?", so a Null key value selects no row and the row counts
    // as gone.
    for (const QString& k : m_keyColumns) where << d.quoteIdentifier(k) + QStringLiteral("=?");
    const QString whereText = where.join(QStringLiteral(" and "));

    QStringList read, sets;
    QVariantList setBinds;
    for (const Column& c : m_columns) {
        const QString name = d.quoteIdentifier(c.name);
        // The select lists only compared columns, in m_columns order; the index k below relies on
        // that order.
        if (c.compared) read << name;
        if (c.written) {
            sets << name + QStringLiteral("=?");
            setBinds << c.value;
        }
    }

    // The row is read with forUpdate() and, only after every compare passes, updated in the same
    // transaction.
    Transaction tx(db);
    const ResultTable now = db.select(
        QStringLiteral("select %1 from %2 where %3").arg(read.join(u','), table, whereText) + d.forUpdate(), m_key);
    // No row means it was removed; more than one means the key is not unique. Both are refused
    // alike.
    if (now.rowCount() != 1) throw RowChangedError(m_table);
    int k = 0;
    for (const Column& c : m_columns) {
        if (!c.compared) continue;
        if (!sameAsRead(now.rows[0].value(k++), c.asRead, columnType(m_table, c.name))) throw RowChangedError(m_table);
    }
    // With no written column (CompareAsRead) no update runs, and the row stays locked by the
    // select.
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
    if (m_target == Target::EmptyTable) {
        // A row is present, so another workstation stored one first.
        if (db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong() != 0)
            throw RowChangedError(m_table);
        // With no written column only the emptiness is checked, and nothing is inserted.
        if (!written.isEmpty())
            db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(table, written.join(u','), QStringList(written.size(), QStringLiteral("?")).join(u',')),
                       binds);
    } else {
        const ResultTable now =
            db.select(QStringLiteral("select %1 from %2").arg(read.join(u','), table) + d.forUpdate());
        if (now.rowCount() != 1) throw RowChangedError(m_table);
        int k = 0;
        for (const Column& c : m_columns) {
            if (!c.compared) continue;
            if (!sameAsRead(now.rows[0].value(k++), c.asRead, columnType(m_table, c.name))) throw RowChangedError(m_table);
        }
        if (!written.isEmpty()) {
            // The names become "col=?" only here, because the insert branch uses bare names.
            for (QString& w : written) w += QStringLiteral("=?");
            db.execute(QStringLiteral("update %1 set %2").arg(table, written.join(u',')), binds);
        }
    }
    tx.commit();
}

CompareAsRead::CompareAsRead(const QString& table, const QStringList& keyColumns, const QVariantList& key)
    : m_row("CompareAsRead", table, keyColumns, key) {}

CompareAsRead& CompareAsRead::check(const QString& column, const QVariant& asRead) {
    m_row.check(column, asRead);
    return *this;
}

CompareAsRead& CompareAsRead::check(const QStringList& columns, const QVariantList& asRead) {
    if (asRead.size() != columns.size())
        throw DbError(QStringLiteral("CompareAsRead: %1 column(s), %2 value(s)").arg(columns.size()).arg(asRead.size()),
                      m_row.m_table);
    for (int i = 0; i < columns.size(); ++i) m_row.check(columns[i], asRead[i]);
    return *this;
}

// Nothing written: UpdateAsRead's run() reads, locks and compares, and runs no update.
void CompareAsRead::run(Database& db) const { m_row.run(db); }

DeleteAsRead::DeleteAsRead(const QString& table, const QStringList& keyColumns, const QVariantList& key)
    : m_table(table), m_keyColumns(keyColumns), m_key(key) {
    // The same refusal as in UpdateAsRead's constructor, under this class's name.
    if (keyColumns.isEmpty() || keyColumns.size() != key.size())
        throw DbError(QStringLiteral("DeleteAsRead: %1 key column(s), %2 value(s)").arg(keyColumns.size()).arg(key.size()),
                      table);
}

DeleteAsRead& DeleteAsRead::check(const QString& column, const QVariant& asRead) {
    m_columns << column;
    m_asRead << asRead;
    return *this;
}

DeleteAsRead& DeleteAsRead::check(const QStringList& columns, const QVariantList& asRead) {
    if (asRead.size() != columns.size())
        throw DbError(QStringLiteral("DeleteAsRead: %1 column(s), %2 value(s)").arg(columns.size()).arg(asRead.size()),
                      m_table);
    for (int i = 0; i < columns.size(); ++i) check(columns[i], asRead[i]);
    return *this;
}

void DeleteAsRead::run(Database& db) const {
    // A delete that compares nothing is refused before any select runs.
    if (m_columns.isEmpty())
        throw std::logic_error(
            QStringLiteral("DeleteAsRead on %1: nothing compared with what was read (give it .check())")
                .arg(m_table)
                .toStdString());
    const Dialect& d = db.dialect();
    const QString table = d.quoteIdentifier(m_table);
    QStringList where;
    QVariantList binds;
    for (int k = 0; k < m_keyColumns.size(); ++k) {
        const QString name = d.quoteIdentifier(m_keyColumns[k]);
        // A Null key value gives "is null" and no bind. Example: key {Null, 5} on (a, b) gives "a
        // is null and b=?" with binds {5}.
        if (m_key[k].isNull()) {
            where << name + QStringLiteral(" is null");
        } else {
            where << name + QStringLiteral("=?");
            binds << m_key[k];
        }
    }
    const QString whereText = where.join(QStringLiteral(" and "));
    QStringList read;
    for (const QString& c : m_columns) read << d.quoteIdentifier(c);

    Transaction tx(db);
    const ResultTable now = db.select(
        QStringLiteral("select %1 from %2 where %3").arg(read.join(u','), table, whereText) + d.forUpdate(), binds);
    // The row must still be unique and present under the same where clause before any column is
    // compared.
    if (now.rowCount() != 1) throw RowChangedError(m_table);
    // Result column i is m_columns[i], because the select lists them in the same order.
    for (int i = 0; i < m_columns.size(); ++i)
        if (!sameAsRead(now.rows[0].value(i), m_asRead[i], columnType(m_table, m_columns[i])))
            throw RowChangedError(m_table);
    // The delete reuses the where text and binds of the locking select, inside the same
    // transaction.
    db.execute(QStringLiteral("delete from %1 where %2").arg(table, whereText), binds);
    tx.commit();
}

bool isUniqueKeyRefusal(const DbError& error) {
    // PostgreSQL: SQLSTATE unique_violation. SQLite: the extended codes of a unique or
    // primary key refusal (the driver asks for extended codes).
    const QString& code = error.code();
    // The code is compared as text; any other code, including an empty one, is not a unique
    // refusal.
    return code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555");
}

// Whether the refusal came from a reference is decided by DbError itself.
bool isReferenceRefusal(const DbError& error) { return error.refusedByReference(); }

}  // namespace folium::db
