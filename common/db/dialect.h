#pragma once
// What differs between SQLite and PostgreSQL, and the translation of the SQL
// Server statement shapes the programs were written in, done in this one place.
//
// translate() rewrites, token by token (string literals and quoted names are never
// touched inside):
//   [user]                      -> "user"   (any bracketed name, lower-cased)
//   select [distinct] top n ... -> select [distinct] ... limit n   (n a number, ? or (n);
//                                  limit goes to the end of the select's own parentheses)
//   getdate()                   -> now()
//   datediff(day, a, b)         -> daysBetween(a, b)   (calendar days, as SQL Server counts)
//   year(x) month(x) day(x)     -> year(x) ...
//   cast(x as datetime)         -> castDateTime(x)
//   cast(x as [n]varchar(n))    -> cast to text
//   len(x) isnull(a,b) left/right/substring/charindex -> the database's own functions
//   N'text'                     -> 'text'
//   'a' + x + y                 -> 'a' || x || y   (a + next to a string literal starts a
//                                  text join that runs to the end of the expression)
//   like                        -> ilike on PostgreSQL (SQLite's like ignores case, as
//                                  the programs expect; so the two behave alike)
// A + between two bound values or columns cannot be told from an addition: write
// concat() for those. Statements already written for our databases pass unchanged.

#include <QList>
#include <QString>
#include <QStringList>

namespace folium::db {

enum class Kind { SQLite, PostgreSQL };

QString kindName(Kind kind);  // "SQLite" / "PostgreSQL"

class Dialect {
public:
    explicit Dialect(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }

    // Throws DbError for a shape it recognises but cannot translate
    // (datediff with another unit than day, charindex with a start position).
    // Some rewrites move a positional "?" (select top ? ... becomes ... limit ?;
    // datediff and charindex swap their arguments): *valueOrder then tells, for each
    // "?" of the result, which of the original statement's values it takes.
    QString translate(const QString& sql, QList<int>* valueOrder = nullptr) const;

    QString now() const;                                   // local date and time of day, seconds
    QString today() const;                                 // local date
    QString limit(int n) const;                            // "limit n"
    QString concat(const QStringList& exprs) const;        // text join
    QString year(const QString& expr) const;
    QString month(const QString& expr) const;
    QString day(const QString& expr) const;
    QString daysBetween(const QString& from, const QString& to) const;  // to - from, in days
    QString castDateTime(const QString& expr) const;
    QString castText(const QString& expr) const;
    QString nullSafeEquals(const QString& a, const QString& b) const;
    QString like() const;                                   // "like" / "ilike"
    QString quoteIdentifier(const QString& name) const;     // "name" (name checked: letters, digits, _)

private:
    Kind m_kind;
};

// An identifier that varies at run time (a list column, a table picked from a set)
// must be one of `allowed` (compared case-insensitively). Returns the spelling from
// `allowed`; throws DbError naming `what` otherwise.
QString checkedIdentifier(const QString& value, const QStringList& allowed,
                          const QString& what = QStringLiteral("name"));

// True when the values keep their places (order[i] == i).
bool isIdentityOrder(const QList<int>& order);

// True for a plain SQL name: a letter or _, then letters, digits or _.
bool isPlainIdentifier(const QString& name);

}  // namespace folium::db
