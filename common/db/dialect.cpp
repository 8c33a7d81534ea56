#include "db/dialect.h"

#include "db/db_error.h"


namespace folium::db {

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

QString Dialect::now() const {
    return m_kind == Kind::SQLite ? QStringLiteral("datetime('now','localtime')")
                                  : QStringLiteral("localtimestamp(0)");
}

QString Dialect::today() const {
    return m_kind == Kind::SQLite ? QStringLiteral("date('now','localtime')")
                                  : QStringLiteral("current_date");
}

QString Dialect::limit(int n) const { return QStringLiteral("limit %1").arg(qMax(0, n)); }

QString Dialect::concat(const QStringList& exprs) const {
    if (exprs.isEmpty()) return QStringLiteral("''");
    return QLatin1Char('(') + exprs.join(QStringLiteral(" || ")) + QLatin1Char(')');
}

QString Dialect::year(const QString& expr) const {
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

QString Dialect::nullSafeEquals(const QString& a, const QString& b) const {
    return m_kind == Kind::SQLite ? QStringLiteral("%1 is %2").arg(a, b)
                                  : QStringLiteral("%1 is not distinct from %2").arg(a, b);
}

QString Dialect::like() const {
    return m_kind == Kind::SQLite ? QStringLiteral("like") : QStringLiteral("ilike");
}

QString Dialect::quoteIdentifier(const QString& name) const {
    if (!isPlainIdentifier(name)) throw DbError(QStringLiteral("not a plain SQL name: %1").arg(name.left(64)));
    return QLatin1Char('"') + name.toLower() + QLatin1Char('"');
}

}  // namespace folium::db
