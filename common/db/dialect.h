#pragma once
// What differs between SQLite and PostgreSQL, and the translation of the SQL
// Server statement shapes the programs were written in, done in this one place.
//
// translate() rewrites, token by token (string literals, $$ bodies, E'' strings and
// quoted names are never touched inside; comments are dropped, so that a "?" in a
// comment is no value):
//   [user], bare user after from/join/into/update -> "user"   (the table, on both)
//   select [distinct] top n ... -> select [distinct] ... limit n   (n a number, ? or (n);
//                                  limit goes to the end of the select's own parentheses;
//                                  top n percent / with ties are refused)
//   getdate(), now(), current_timestamp, localtimestamp, current_date
//                               -> the clock's time (date), bound as a value (platform::clock());
//                                  its date when compared with a date column
//   dateadd(day, n, x), x + n, x - n   (x getdate() or a date / date-time column)
//                               -> the dialect's addDays; date - date is refused (datediff)
//   datediff(day, a, b)         -> daysBetween(a, b)   (calendar days, as SQL Server counts)
//   year(x) month(x) day(x)     -> year(x) ...
//   cast(x as datetime / date)  -> castDateTime(x) / castDate(x)
//   cast(x as [n]varchar(n))    -> cast to text
//   len(x) isnull(a,b) left/right/substring/charindex -> the database's own functions
//   N'text'                     -> 'text'
//   'a' + x + y                 -> 'a' || x || y   (a + next to text starts a text join
//                                  that runs to the end of the expression; text is a
//                                  literal, a text function such as rtrim, or isnull(x, '...'))
//   like                        -> the same rows on both: no escape character unless the
//                                  statement names one (likeLiteral() for typed text), letters
//                                  of every script compared without case
//   collate pinyin              -> the Chinese (pinyin) order of the database
//   ? is [not] null             -> typed on PostgreSQL, which cannot guess the value's type
//   [a]]b]                      -> "a]b"
//   public.sm                   -> SQLite: sm (the library's schema, which a statement names
//                                  for a session whose path holds the catalogue alone)
//   order by x [desc]           -> PostgreSQL: x nulls first (desc: nulls last), as SQLite orders;
//                                  table.column of a column that holds no null (not null, no outer
//                                  join in the statement) as it stands, so that its index orders it
//   cast(x as int / smallint / bigint)
//                               -> the fraction cut off, text that is no number and values out of
//                                  range refused (SQLite: cast_integer(), sqlite_functions.h)
//   cast(x as varchar(n))       -> the text cut to n characters on both
//   a / b, a % b                -> SQLite: a / nonzero(b), a division by zero refused as on PostgreSQL
// Refused on both, so that no database answers differently:
//   a decimal number written into a money or whole-number column (set qkje = 0.5,
//   insert ... values (0.5)): PostgreSQL would round it;
//   a bound floating-point or decimal-text value written into or compared with a money
//   column, and one with a fraction for a whole-number column (Database refuses it
//   when binding);
//   a string that is no calendar date in ISO form ('tomorrow', '2024/3/5', '2024-02-30')
//   written into, compared with or cast to a date column (and so a bound one);
//   a text column compared with a number (dzzh = 15: write '15').
// A "?" compared with a date column takes a date (a QDateTime bound there gives its day),
// compared with a date-time column a date-time (a QDate gives its midnight).
// A + between two bound values or columns cannot be told from an addition: write
// concat() for those. Two statements in one call are refused. Statements already
// written for our databases pass unchanged.

#include <QList>
#include <QString>
#include <QStringList>

namespace folium::db {

enum class Kind { SQLite, PostgreSQL };

// What a value or expression is, as far as dates go.
enum class DateKind { None, Date, DateTime };

// Special values of ValueSlot::value: the clock, read once per statement.
inline constexpr int kClockNow = -1;    // platform::clock().now()
inline constexpr int kClockToday = -2;  // platform::clock().today()

// One "?" of a translated statement.
struct ValueSlot {
    int value = 0;                   // the caller's value at this index, or kClockNow / kClockToday
    DateKind as = DateKind::None;    // compared with a date (date-time) column: bound as one
    bool money = false;              // written into or compared with a money column: whole cents only
    bool whole = false;              // ... a whole-number column: no fraction
    bool operator==(const ValueSlot&) const = default;
};

struct Statement {
    QString text;                // the statement for the database, values as "?"
    QList<ValueSlot> places;      // one per "?" of text, in order
    int valuesTaken = 0;         // how many of the caller's values the statement uses
};

QString kindName(Kind kind);  // "SQLite" / "PostgreSQL"

class Dialect {
public:
    explicit Dialect(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }

    // Throws DbError for a shape it recognises but cannot translate
    // (datediff with another unit than day, charindex with a start position).
    // Some rewrites move a positional "?" (select top ? ... becomes ... limit ?;
    // datediff and charindex swap their arguments) or add one (the clock): the
    // statement's places tell, for each "?" of the text, which value it takes.
    Statement translateStatement(const QString& sql) const;
    // The text alone; *valueOrder as Statement::places' values (kClockNow / kClockToday
    // for the clock).
    QString translate(const QString& sql, QList<int>* valueOrder = nullptr) const;

    // The clock of the workstation as SQL: translated into a bound value of
    // platform::clock() (both are spelt with getdate(), which translate() binds).
    QString now() const;                                   // local date and time of day, seconds
    QString today() const;                                 // local date
    // The database server's own date and time, whole seconds: a select that
    // translate() leaves as it is (current_timestamp and its kin become the
    // workstation's clock there); empty on SQLite, whose server is this machine
    // (server_clock.h).
    QString serverClockQuery() const;
    // expr + days (days an SQL expression of whole days, may be negative).
    QString addDays(const QString& expr, const QString& days, DateKind kind) const;
    QString castDate(const QString& expr) const;
    // An order by a name or title in pinyin order: "xm collate pinyin" on both.
    QString pinyin(const QString& expr) const;
    QString limit(int n) const;                            // "limit n"
    QString concat(const QStringList& exprs) const;        // text join
    QString year(const QString& expr) const;
    QString month(const QString& expr) const;
    QString day(const QString& expr) const;
    QString daysBetween(const QString& from, const QString& to) const;  // to - from, in days
    QString castDateTime(const QString& expr) const;
    QString castText(const QString& expr) const;
    QString nullSafeEquals(const QString& a, const QString& b) const;
    // Ends a select whose rows the transaction goes on to write: " for update" on
    // PostgreSQL (the rows wait for other writers); nothing on SQLite, where our
    // transaction holds the write lock from its start.
    QString forUpdate() const;
    QString like() const;                                   // "like" / "ilike"
    // Drops the trigger `name` of `table` if there is one: PostgreSQL names a
    // trigger within its table, SQLite within the database.
    QString dropTrigger(const QString& name, const QString& table) const;
    QString quoteIdentifier(const QString& name) const;     // quotedPlainName(name)

private:
    Kind m_kind;
};

// An identifier that varies at run time (a list column, a table picked from a set)
// must be one of `allowed` (compared case-insensitively). Returns the spelling from
// `allowed`; throws DbError naming `what` otherwise.
QString checkedIdentifier(const QString& value, const QStringList& allowed,
                          const QString& what = QStringLiteral("name"));

// The pattern of a LIKE that finds `typed` literally inside a text (% and _ and the
// escape character itself escaped with "\"), to be used as
//   "where sm like ? escape '\\'" with likeLiteral(typed, true)
// (surround: % before and after).
QString likeLiteral(const QString& typed, bool surround = false);

// The kind of a column of our tables by its name: Date or DateTime when every table
// that has a column of that name holds a date (date-time) there, None otherwise.
DateKind dateColumnKind(const QString& name);

// Why a value is refused for a money column ("12.345"), or for a date column
// ("tomorrow"): one message on both databases, for a literal and a bound value alike.
QString moneyRefusal(const QString& value);
QString wholeRefusal(const QString& value);  // a fraction for a whole-number column
QString dateRefusal(const QString& value);

// True when the values keep their places (order[i] == i).
bool isIdentityOrder(const QList<int>& order);

// True for a plain SQL name: a letter or _, then letters, digits or _.
bool isPlainIdentifier(const QString& name);
// A plain SQL name quoted and in lower case, as the schema writes every table and
// column name ("user"); throws DbError for any other name.
QString quotedPlainName(const QString& name);
// Any name the server holds (a database, a role, a login) quoted as a statement
// writes it, its own double quotes doubled.
QString quotedAnyName(const QString& name);

// The server keeps this many bytes of a name (a database, a role, a login).
constexpr int kServerNameBytes = 63;
// `name` cut to at most `bytes` bytes of UTF-8 at a character's start, as the
// server would keep it.
QString nameCutToBytes(const QString& name, int bytes = kServerNameBytes);

}  // namespace folium::db
