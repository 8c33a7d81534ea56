/*
 * Builds the SQL fragments that differ between SQLite and PostgreSQL. Each Dialect method picks
 * its text from the Kind given at construction and inserts the caller's expressions unchanged, so
 * they must already be valid SQL. Free helpers check and quote identifiers, escape LIKE patterns,
 * cut server names to a byte limit and word the refusal messages shared by both databases.
 * dateColumnKind builds a name-to-kind table from allTables() on its first call and reuses it
 * afterwards.
 */
#include "common/db/dialect.h"

#include "common/db/db_error.h"
#include "common/db/schema/table.h"

#include <QHash>
#include <QSet>


namespace folium::db {

// Any kind other than SQLite is named PostgreSQL.
QString kindName(Kind kind) {
    return kind == Kind::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

bool isPlainIdentifier(const QString& name) {
    // ASCII only: QChar::isDigit() would also let other scripts' digits through.
    auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (name.isEmpty() || digit(name[0])) return false;
    for (QChar c : name)
        if (!(digit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_')))
            return false;
    return true;
}

QString checkedIdentifier(const QString& value, const QStringList& allowed, const QString& what) {
    for (const QString& a : allowed)
        if (a.compare(value.trimmed(), Qt::CaseInsensitive) == 0 && isPlainIdentifier(a)) return a;
    throw DbError(QStringLiteral("not an allowed %1: %2").arg(what, value.left(64)));
}

// The same text on both databases: translate() binds getdate() as a clock value, so no server
// function is sent.
QString Dialect::now() const { return QStringLiteral("getdate()"); }

QString Dialect::today() const { return QStringLiteral("cast(getdate() as date)"); }

QString Dialect::serverClockQuery() const {
    // timestamp(0) gives whole seconds; SQLite returns an empty query.
    return m_kind == Kind::PostgreSQL ? QStringLiteral("select cast(statement_timestamp() as timestamp(0))") : QString();
}

QString Dialect::addDays(const QString& expr, const QString& days, DateKind kind) const {
    if (m_kind == Kind::SQLite) {
        const QString modifier = QStringLiteral("cast(%1 as text) || ' days'").arg(days);
        switch (kind) {
        case DateKind::Date: return QStringLiteral("date(%1, %2)").arg(expr, modifier);
        case DateKind::DateTime: return QStringLiteral("datetime(%1, %2)").arg(expr, modifier);
        case DateKind::None: break;
        }
        // A date stays a date, a date-time a date-time.
        return QStringLiteral("substr(datetime(%1, %2), 1, max(length(%1), 10))").arg(expr, modifier);
    }
    switch (kind) {
    case DateKind::Date: return QStringLiteral("(%1 + cast(%2 as integer))").arg(expr, days);
    case DateKind::DateTime: return QStringLiteral("(%1 + cast(%2 as integer) * interval '1 day')").arg(expr, days);
    case DateKind::None: break;
    }
    // With no known kind, the expression is cast to timestamp(0), so the result is a date-time.
    return QStringLiteral("(cast(%1 as timestamp(0)) + cast(%2 as integer) * interval '1 day')").arg(expr, days);
}

QString Dialect::castDate(const QString& expr) const {
    return m_kind == Kind::SQLite ? QStringLiteral("date(%1)").arg(expr) : QStringLiteral("cast(%1 as date)").arg(expr);
}

QString Dialect::pinyin(const QString& expr) const { return QStringLiteral("%1 collate pinyin").arg(expr); }

QString likeLiteral(const QString& typed, bool surround) {
    QString out;
    out.reserve(typed.size() + 4);
    if (surround) out += QLatin1Char('%');
    for (QChar c : typed) {
        // Each backslash, % and _ gets a backslash before it: typed 50%_a with surround gives
        // %50\%\_a%.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    if (surround) out += QLatin1Char('%');
    return out;
}

DateKind dateColumnKind(const QString& name) {
    static const QHash<QString, DateKind> kinds = [] {
        QHash<QString, DateKind> k;
        QSet<QString> mixed;
        for (const TableDef& t : allTables())
            for (const Column& c : t.columns) {
                const QString n = c.name.toLower();
                const DateKind kind = c.type == ColumnType::Date       ? DateKind::Date
                                      : c.type == ColumnType::DateTime ? DateKind::DateTime
                                                                       : DateKind::None;
                // A name seen with two different kinds is recorded, so a name that is a date in
                // one table and a date-time or non-date in another ends as None.
                if (k.contains(n) && k.value(n) != kind) mixed.insert(n);
                k.insert(n, kind);
            }
        for (const QString& n : mixed) k.insert(n, DateKind::None);
        return k;
    }();
    // Names are stored and looked up in lower case; an unknown name gives None.
    return kinds.value(name.toLower(), DateKind::None);
}

QString moneyRefusal(const QString& value) {
    // The value is cut to 40 characters before it goes into the message.
    return QStringLiteral("金额须为整分（Money 或整数）：%1 不能写入金额列。").arg(value.left(40));
}

QString wholeRefusal(const QString& value) {
    return QStringLiteral("整数列不能写入带小数的值：%1。").arg(value.left(40));
}

QString dateRefusal(const QString& value) {
    return QStringLiteral("日期须为 yyyy-MM-dd 形式的真实日期：'%1' 不能写入日期列。").arg(value.left(40));
}

// A negative n is clamped to 0.
QString Dialect::limit(int n) const { return QStringLiteral("limit %1").arg(qMax(0, n)); }

QString Dialect::concat(const QStringList& exprs) const {
    if (exprs.isEmpty()) return QStringLiteral("''");
    // The parentheses make the join act as one operand inside a larger expression; an empty list
    // gives the empty text literal.
    return QLatin1Char('(') + exprs.join(QStringLiteral(" || ")) + QLatin1Char(')');
}

QString Dialect::year(const QString& expr) const {
    // strftime returns text, hence the cast; PostgreSQL casts to timestamp first, so a date or a
    // date-time can be read.
    return m_kind == Kind::SQLite
               ? QStringLiteral("cast(strftime('%Y', %1) as integer)").arg(expr)
               : QStringLiteral("cast(extract(year from cast(%1 as timestamp)) as integer)").arg(expr);
}

QString Dialect::month(const QString& expr) const {
    return m_kind == Kind::SQLite
               ? QStringLiteral("cast(strftime('%m', %1) as integer)").arg(expr)
               : QStringLiteral("cast(extract(month from cast(%1 as timestamp)) as integer)").arg(expr);
}

QString Dialect::day(const QString& expr) const {
    return m_kind == Kind::SQLite
               ? QStringLiteral("cast(strftime('%d', %1) as integer)").arg(expr)
               : QStringLiteral("cast(extract(day from cast(%1 as timestamp)) as integer)").arg(expr);
}

QString Dialect::daysBetween(const QString& from, const QString& to) const {
    // Both sides are reduced to dates first, so times of day are ignored: 23:59 on one day to
    // 00:01 on the next counts as 1. The result is negative when to is earlier than from.
    return m_kind == Kind::SQLite
               ? QStringLiteral("cast(julianday(date(%2)) - julianday(date(%1)) as integer)").arg(from, to)
               : QStringLiteral("(cast(%2 as date) - cast(%1 as date))").arg(from, to);
}

QString Dialect::castDateTime(const QString& expr) const {
    return m_kind == Kind::SQLite ? QStringLiteral("datetime(%1)").arg(expr)
                                  : QStringLiteral("cast(%1 as timestamp(0))").arg(expr);
}

QString Dialect::castText(const QString& expr) const {
    return QStringLiteral("cast(%1 as %2)").arg(expr, m_kind == Kind::SQLite ? QStringLiteral("text")
                                                                             : QStringLiteral("varchar"));
}

QString Dialect::forUpdate() const {
    // Starts with a space so it can be appended directly to a select.
    return m_kind == Kind::PostgreSQL ? QStringLiteral(" for update") : QString();
}

QString Dialect::dropTrigger(const QString& name, const QString& table) const {
    return m_kind == Kind::PostgreSQL ? QStringLiteral("drop trigger if exists %1 on %2").arg(name, table)
                                      : QStringLiteral("drop trigger if exists %1").arg(name);
}

QString Dialect::nullSafeEquals(const QString& a, const QString& b) const {
    // Both forms treat two nulls as equal, and a null and a value as unequal, unlike =.
    return m_kind == Kind::SQLite ? QStringLiteral("%1 is %2").arg(a, b)
                                  : QStringLiteral("%1 is not distinct from %2").arg(a, b);
}

QString Dialect::like() const {
    return m_kind == Kind::SQLite ? QStringLiteral("like") : QStringLiteral("ilike");
}

QString quotedPlainName(const QString& name) {
    // Checked before lowering, then always written in lower case and quoted.
    if (!isPlainIdentifier(name)) throw DbError(QStringLiteral("not a plain SQL name: %1").arg(name.left(64)));
    return quotedAnyName(name.toLower());
}

QString quotedAnyName(const QString& name) {
    // Embedded double quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString nameCutToBytes(const QString& name, int bytes) {
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() <= bytes) return name;
    // The loop steps back while utf8[cut] is a continuation byte (10xxxxxx), so the cut falls
    // where a character starts. For example, "a" followed by 21 three-byte characters is 64 bytes;
    // with 63, cut moves back to 61, keeping "a" and 20 characters.
    qsizetype cut = bytes;
    while (cut > 0 && (uchar(utf8[cut]) & 0xC0) == 0x80) --cut;
    return QString::fromUtf8(utf8.left(cut));
}

QString Dialect::quoteIdentifier(const QString& name) const { return quotedPlainName(name); }

}  // namespace folium::db
