// Dialect::translate: the SQL Server statement shapes rewritten token by token.
#include "common/db/dialect.h"

#include "common/db/dates.h"
#include "common/db/db_error.h"
#include "common/db/schema/table.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace folium::db {

namespace {

enum class T { Space, Word, Number, String, QName, Param, Punct, Comment };

struct Tok {
    T type;
    QString text;
    int ordinal = -1;  // positional "?": its place among the statement's values
};

// A positional value travels through the rewrite as a marker holding its ordinal,
// so that a rewrite that moves it (limit, datediff, charindex) is seen afterwards.
// The markers are noncharacters, which no statement text holds (GBK's user-defined
// characters land in the private use area, so that area cannot serve).
constexpr char16_t kMarkOpen = 0xFDD0;
constexpr char16_t kMarkClose = 0xFDD1;

bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#'); }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('@') || c == QLatin1Char('#'); }

// The length of a dollar-quote tag ($$ or $name$) starting at i, or 0.
qsizetype dollarTag(const QString& s, qsizetype i) {
    if (i > 0 && isWordChar(s[i - 1])) return 0;  // a$b: part of a name
    qsizetype j = i + 1;
    while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_'))) ++j;
    return j < s.size() && s[j] == QLatin1Char('$') ? j - i + 1 : 0;
}

// A "[" right after a name, a ")" or a "]" subscripts an array (SQL Server's
// bracketed names follow a blank, a comma, a point or a keyword).
bool isSubscript(const QString& s, qsizetype i) {
    if (i == 0) return false;
    const QChar p = s[i - 1];
    if (p == QLatin1Char(')') || p == QLatin1Char(']')) return true;
    if (!isWordChar(p)) return false;
    qsizetype b = i - 1;
    while (b > 0 && isWordChar(s[b - 1])) --b;
    static const QStringList keywords{QStringLiteral("from"), QStringLiteral("join"), QStringLiteral("into"),
                                      QStringLiteral("update"), QStringLiteral("table"), QStringLiteral("select"),
                                      QStringLiteral("where"), QStringLiteral("and"), QStringLiteral("or"),
                                      QStringLiteral("on"), QStringLiteral("by"), QStringLiteral("set")};
    return !keywords.contains(s.mid(b, i - b).toLower());
}

QList<Tok> tokenize(const QString& s) {
    QList<Tok> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    int params = 0;
    while (i < n) {
        const QChar c = s[i];
        qsizetype j = i + 1;
        T type = T::Punct;
        if (c.isSpace()) {
            while (j < n && s[j].isSpace()) ++j;
            type = T::Space;
        } else if (c == QLatin1Char('-') && j < n && s[j] == QLatin1Char('-')) {
            while (j < n && s[j] != QLatin1Char('\n')) ++j;
            type = T::Comment;
        } else if (c == QLatin1Char('/') && j < n && s[j] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), j + 1);
            j = end < 0 ? n : end + 2;
            type = T::Comment;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && j < n && s[j] == QLatin1Char('\'') &&
                   (i == 0 || !isWordChar(s[i - 1]))) {
            // E'...': a backslash escapes the next character.
            ++j;
            while (j < n) {
                if (s[j] == QLatin1Char('\\')) { j += 2; continue; }
                if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) { j += 2; continue; }
                    ++j;
                    break;
                }
                ++j;
            }
            j = qMin(j, n);
            type = T::String;
        } else if (c == QLatin1Char('$') && dollarTag(s, i) > 0) {
            // $$...$$ or $tag$...$tag$: a body left as it is.
            const qsizetype tagLength = dollarTag(s, i);
            const QString tag = s.mid(i, tagLength);
            const qsizetype end = s.indexOf(tag, i + tagLength);
            j = end < 0 ? n : end + tagLength;
            type = T::String;
        } else if (c == QLatin1Char('[') && isSubscript(s, i)) {
            type = T::Punct;  // a[1]: an array subscript, not a [name]
        } else if (c == QLatin1Char('\'')) {
            while (j < n) {
                if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) { j += 2; continue; }
                    ++j;
                    break;
                }
                ++j;
            }
            type = T::String;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
            while (j < n) {
                if (s[j] == close) {
                    if (j + 1 < n && s[j + 1] == close) { j += 2; continue; }  // [a]]b], "a""b"
                    break;
                }
                ++j;
            }
            j = qMin(n, j + 1);
            type = T::QName;
        } else if (c.isDigit()) {
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.'))) ++j;
            type = T::Number;
        } else if (isWordStart(c)) {
            while (j < n && isWordChar(s[j])) ++j;
            type = T::Word;
        } else if (c == QLatin1Char('?')) {
            type = T::Param;
        } else if (c == QLatin1Char(':') && j < n && isWordStart(s[j])) {
            while (j < n && isWordChar(s[j])) ++j;
            type = T::Param;
        } else {
            static const QStringList twoChar{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                             QStringLiteral("!="), QStringLiteral("||"), QStringLiteral("::")};
            if (j < n && twoChar.contains(s.mid(i, 2))) ++j;
        }
        Tok tok{type, s.mid(i, j - i)};
        if (type == T::Param && c == QLatin1Char('?')) tok.ordinal = params++;
        out.append(tok);
        i = j;
    }
    return out;
}

bool isWord(const Tok& t, const char* w) {
    return t.type == T::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

bool isPunct(const Tok& t, const char* p) { return t.type == T::Punct && t.text == QLatin1String(p); }

bool isComparison(const Tok& t) {
    static const QStringList ops{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<"),
                                 QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">=")};
    return t.type == T::Punct && ops.contains(t.text);
}

bool isKeyword(const Tok& t) {
    static const QStringList keywords{
        QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("as"), QStringLiteral("from"),
        QStringLiteral("where"), QStringLiteral("select"), QStringLiteral("when"), QStringLiteral("then"),
        QStringLiteral("else"), QStringLiteral("end"), QStringLiteral("on"), QStringLiteral("like"),
        QStringLiteral("in"), QStringLiteral("not"), QStringLiteral("is"), QStringLiteral("between"),
        QStringLiteral("order"), QStringLiteral("group"), QStringLiteral("by"), QStringLiteral("having"),
        QStringLiteral("set"), QStringLiteral("values"), QStringLiteral("union"), QStringLiteral("limit"),
        QStringLiteral("escape"), QStringLiteral("case"), QStringLiteral("null"), QStringLiteral("desc"),
        QStringLiteral("asc"), QStringLiteral("join"), QStringLiteral("into"), QStringLiteral("exists")};
    return t.type == T::Word && keywords.contains(t.text.toLower());
}

// Functions whose result is text: a + next to one joins text.
bool isTextFunction(const QString& lowerName) {
    static const QStringList names{QStringLiteral("rtrim"), QStringLiteral("ltrim"), QStringLiteral("trim"),
                                   QStringLiteral("upper"), QStringLiteral("lower"), QStringLiteral("replace"),
                                   QStringLiteral("substring"), QStringLiteral("substr"), QStringLiteral("left"),
                                   QStringLiteral("right"), QStringLiteral("concat"), QStringLiteral("str")};
    return names.contains(lowerName);
}

// What a column of our tables holds, as far as the translation checks values.
enum class ColumnClass { Other, Text, Money, Whole, Date, DateTime };

// The marker of a value slot: its value ("12", or N / T for the clock), what it
// is compared with (d: a date column, s: a date-time column), and m (w) when it
// goes into or is compared with a money (whole-number) column.
QString marker(const QString& value, DateKind as, ColumnClass holds = ColumnClass::Other) {
    QString m = QChar(kMarkOpen) + value;
    if (as == DateKind::Date) m += QLatin1Char('d');
    if (as == DateKind::DateTime) m += QLatin1Char('s');
    if (holds == ColumnClass::Money) m += QLatin1Char('m');
    if (holds == ColumnClass::Whole) m += QLatin1Char('w');
    return m + QChar(kMarkClose);
}

ColumnClass classOf(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
    case ColumnType::LongText: return ColumnClass::Text;
    case ColumnType::Money: return ColumnClass::Money;
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
    case ColumnType::Boolean: return ColumnClass::Whole;
    case ColumnType::Date: return ColumnClass::Date;
    case ColumnType::DateTime: return ColumnClass::DateTime;
    default: return ColumnClass::Other;
    }
}

// By name alone: the class every table with a column of that name gives it, Other
// when they differ.
ColumnClass columnClass(const QString& name) {
    static const QHash<QString, ColumnClass> classes = [] {
        QHash<QString, ColumnClass> k;
        QSet<QString> mixed;
        for (const TableDef& t : allTables())
            for (const Column& c : t.columns) {
                const QString n = c.name.toLower();
                const ColumnClass cls = classOf(c.type);
                if (k.contains(n) && k.value(n) != cls) mixed.insert(n);
                k.insert(n, cls);
            }
        for (const QString& n : mixed) k.insert(n, ColumnClass::Other);
        return k;
    }();
    return classes.value(name.toLower(), ColumnClass::Other);
}

// The column of a named table; by name alone when the table is not one of ours.
ColumnClass columnClass(const QString& table, const QString& name) {
    if (const TableDef* t = findTable(table)) {
        for (const Column& c : t->columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return classOf(c.type);
        return ColumnClass::Other;
    }
    return columnClass(name);
}

QString unquotedName(const Tok& t) {
    if (t.type == T::QName && t.text.size() >= 2) {
        QString inner = t.text.mid(1, t.text.size() - 2);
        const QString close = t.text.startsWith(QLatin1Char('[')) ? QStringLiteral("]") : QStringLiteral("\"");
        inner.replace(close + close, close);
        return inner;
    }
    return t.text;
}

// The text of a string literal token without its quotes.
QString literalText(const Tok& t) {
    if (t.text.size() < 2 || !t.text.startsWith(QLatin1Char('\''))) return t.text;
    return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

class Translator {
public:
    Translator(const Dialect& d, QList<Tok> toks) : m_d(d), m_t(std::move(toks)) {
        const qsizetype first = nextSig(0, m_t.size());
        m_ddl = first < m_t.size() && (isWord(m_t[first], "create") || isWord(m_t[first], "alter") ||
                                       isWord(m_t[first], "drop"));
        if (!m_ddl) findTargets();
    }

    QString run() { return scope(0, m_t.size()); }

private:
    const Dialect& m_d;
    QList<Tok> m_t;
    // A schema change (a guard trigger's body among them) is our own SQL: its casts
    // and values are left as they stand.
    bool m_ddl = false;

    // Where an insert or update writes a value: the expression's tokens and the column.
    struct Target {
        QString column;
        ColumnClass cls;
        qsizetype begin, end;  // the expression's tokens
        qsizetype first;       // its first significant token
        qsizetype last;        // its last significant token
    };
    QList<Target> m_targets;

    bool sqlite() const { return m_d.kind() == Kind::SQLite; }

    const Target* targetAt(qsizetype i) const {
        for (const Target& t : m_targets)
            if (i >= t.begin && i < t.end) return &t;
        return nullptr;
    }

    // The target of which the token at i is the whole expression.
    const Target* wholeTargetAt(qsizetype i) const {
        const Target* t = targetAt(i);
        return t && t->first == i && t->last == i ? t : nullptr;
    }

    void addTarget(const QString& table, const QString& column, qsizetype b, qsizetype e) {
        const ColumnClass cls = columnClass(table, column);
        if (cls == ColumnClass::Other || cls == ColumnClass::Text) return;
        qsizetype last = e - 1;
        while (last > b && (m_t[last].type == T::Space || m_t[last].type == T::Comment)) --last;
        m_targets.append({column, cls, b, e, nextSig(b, e), last});
    }

    // Whether the order item of these significant tokens is table.column of a column
    // that holds no null: the table named by its own name (no other table is given its
    // name as an alias) and no outer join, which would give the column nulls.
    bool neverNull(const QList<qsizetype>& item) const {
        if (item.size() != 3 || !isPunct(m_t[item[1]], ".")) return false;
        const Tok& table = m_t[item[0]];
        const Tok& column = m_t[item[2]];
        if ((table.type != T::Word && table.type != T::QName) || (column.type != T::Word && column.type != T::QName))
            return false;
        const QString tableName = unquotedName(table);
        const TableDef* def = findTable(tableName);
        if (!def) return false;
        const QString columnName = unquotedName(column);
        bool notNull = false;
        for (const Column& c : def->columns)
            if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
                notNull = c.notNull || def->primaryKey.contains(c.name, Qt::CaseInsensitive) || c.type == ColumnType::Id;
        if (!notNull) return false;
        qsizetype previous = -1;  // the last significant token before the one looked at
        for (qsizetype k = 0; k < m_t.size(); ++k) {
            const Tok& t = m_t[k];
            if (t.type == T::Space || t.type == T::Comment) continue;
            if (isWord(t, "outer") || isWord(t, "full") ||
                ((isWord(t, "left") || isWord(t, "right")) && nextSig(k + 1, m_t.size()) < m_t.size() &&
                 isWord(m_t[nextSig(k + 1, m_t.size())], "join")))
                return false;
            // "from lt reader", "lt as reader", "(select ...) reader": the name stands for other rows.
            if ((t.type == T::Word || t.type == T::QName) && unquotedName(t).compare(tableName, Qt::CaseInsensitive) == 0 &&
                previous >= 0 && (isWord(m_t[previous], "as") || isPunct(m_t[previous], ")") ||
                                  ((m_t[previous].type == T::Word || m_t[previous].type == T::QName) &&
                                   !isKeyword(m_t[previous]) && findTable(unquotedName(m_t[previous])))))
                return false;
            previous = k;
        }
        return true;
    }

    // A table name at i (a word or a quoted name, perhaps after a schema and a point);
    // its last token in *last.
    QString tableNameAt(qsizetype i, qsizetype end, qsizetype* last) const {
        if (i >= end || (m_t[i].type != T::Word && m_t[i].type != T::QName)) return {};
        qsizetype k = i;
        while (k + 2 < end && isPunct(m_t[k + 1], ".") &&
               (m_t[k + 2].type == T::Word || m_t[k + 2].type == T::QName))
            k += 2;
        *last = k;
        return unquotedName(m_t[k]);
    }

    // insert into t (a, b) values (x, y)[, (...)] and update t set a = x, b = y: which
    // column each value goes into.
    void findTargets() {
        const qsizetype n = m_t.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (isWord(m_t[i], "insert")) {
                qsizetype k = nextSig(i + 1, n);
                if (k < n && isWord(m_t[k], "into")) k = nextSig(k + 1, n);
                qsizetype last = k;
                const QString table = tableNameAt(k, n, &last);
                if (table.isEmpty()) continue;
                const qsizetype open = nextSig(last + 1, n);
                if (open >= n || !isPunct(m_t[open], "(")) continue;
                const qsizetype close = matching(open, n);
                QStringList columns;
                for (const auto& [b, e] : splitArgs(open + 1, close)) {
                    const qsizetype c = nextSig(b, e);
                    columns << (c < e ? unquotedName(m_t[c]) : QString());
                }
                qsizetype v = nextSig(close + 1, n);
                if (v >= n || !isWord(m_t[v], "values")) continue;
                v = nextSig(v + 1, n);
                while (v < n && isPunct(m_t[v], "(")) {
                    const qsizetype rowEnd = matching(v, n);
                    const auto values = splitArgs(v + 1, rowEnd);
                    for (qsizetype c = 0; c < values.size() && c < columns.size(); ++c)
                        addTarget(table, columns[c], values[c].first, values[c].second);
                    v = nextSig(rowEnd + 1, n);
                    if (v < n && isPunct(m_t[v], ",")) v = nextSig(v + 1, n);
                    else break;
                }
                i = v - 1;
            } else if (isWord(m_t[i], "update")) {
                qsizetype last = i;
                const QString table = tableNameAt(nextSig(i + 1, n), n, &last);
                if (table.isEmpty()) continue;
                qsizetype set = nextSig(last + 1, n);
                if (set < n && !isWord(m_t[set], "set") && m_t[set].type == T::Word) set = nextSig(set + 1, n);  // an alias
                if (set >= n || !isWord(m_t[set], "set")) continue;
                // The assignments run to a where, from or returning of this level.
                qsizetype stop = set + 1;
                int depth = 0;
                for (; stop < n; ++stop) {
                    if (isPunct(m_t[stop], "(")) ++depth;
                    else if (isPunct(m_t[stop], ")") && --depth < 0) break;
                    else if (depth == 0 && (isWord(m_t[stop], "where") || isWord(m_t[stop], "from") ||
                                            isWord(m_t[stop], "returning") || isPunct(m_t[stop], ";")))
                        break;
                }
                for (const auto& [b, e] : splitArgs(set + 1, stop)) {
                    qsizetype c = nextSig(b, e);
                    while (c + 2 < e && isPunct(m_t[c + 1], ".")) c += 2;  // a.col
                    const qsizetype eq = nextSig(c + 1, e);
                    if (c >= e || eq >= e || !isPunct(m_t[eq], "=")) continue;
                    addTarget(table, unquotedName(m_t[c]), eq + 1, e);
                }
                i = stop - 1;
            }
        }
    }

    qsizetype nextSig(qsizetype i, qsizetype end) const {
        while (i < end && (m_t[i].type == T::Space || m_t[i].type == T::Comment)) ++i;
        return i;
    }

    // The significant token before i, or -1.
    qsizetype prevSig(qsizetype i) const {
        --i;
        while (i >= 0 && (m_t[i].type == T::Space || m_t[i].type == T::Comment)) --i;
        return i;
    }

    qsizetype matching(qsizetype open, qsizetype end) const {
        int depth = 0;
        for (qsizetype i = open; i < end; ++i) {
            if (isPunct(m_t[i], "(")) ++depth;
            else if (isPunct(m_t[i], ")") && --depth == 0) return i;
        }
        throw DbError(QStringLiteral("unbalanced parentheses in statement"));
    }

    // Splits [b, e) at commas outside parentheses.
    QList<std::pair<qsizetype, qsizetype>> splitArgs(qsizetype b, qsizetype e) const {
        QList<std::pair<qsizetype, qsizetype>> args;
        int depth = 0;
        qsizetype start = b;
        for (qsizetype i = b; i < e; ++i) {
            if (isPunct(m_t[i], "(")) ++depth;
            else if (isPunct(m_t[i], ")")) --depth;
            else if (depth == 0 && isPunct(m_t[i], ",")) {
                args.append({start, i});
                start = i + 1;
            }
        }
        if (start < e || !args.isEmpty()) args.append({start, e});
        return args;
    }

    QString raw(qsizetype b, qsizetype e) const {
        QString s;
        for (qsizetype i = b; i < e; ++i) s += m_t[i].text;
        return s.trimmed();
    }

    // The index of the "as" of cast(expr as type) at the call's own level, or -1.
    qsizetype castAs(qsizetype open, qsizetype close) const {
        qsizetype as = -1;
        int depth = 0;
        for (qsizetype i = open + 1; i < close; ++i) {
            if (isPunct(m_t[i], "(")) ++depth;
            else if (isPunct(m_t[i], ")")) --depth;
            else if (depth == 0 && isWord(m_t[i], "as")) as = i;
        }
        return as;
    }

    // The type of cast(... as type), lower case without blanks: "nvarchar(50)".
    QString castType(qsizetype as, qsizetype close) const {
        return raw(as + 1, close).toLower().remove(QLatin1Char(' '));
    }

    // 16, 32 or 64 for a cast to a whole-number type, 0 otherwise.
    static int integerBits(const QString& type) {
        if (type == QLatin1String("int") || type == QLatin1String("integer") || type == QLatin1String("int4")) return 32;
        if (type == QLatin1String("smallint") || type == QLatin1String("int2") || type == QLatin1String("tinyint"))
            return 16;
        if (type == QLatin1String("bigint") || type == QLatin1String("int8")) return 64;
        return 0;
    }

    static bool isTextType(const QString& type) {
        return type.startsWith(QLatin1String("nvarchar")) || type.startsWith(QLatin1String("varchar")) ||
               type.startsWith(QLatin1String("nchar")) || type.startsWith(QLatin1String("char")) ||
               type == QLatin1String("ntext") || type == QLatin1String("text");
    }

    // The N of N'text' at m_t[i]: the literal follows it directly.
    bool isUnicodePrefix(qsizetype i, qsizetype end) const {
        return m_t[i].type == T::Word && (m_t[i].text == QLatin1String("N") || m_t[i].text == QLatin1String("n")) &&
               i + 1 < end && m_t[i + 1].type == T::String;
    }

    // A plain column name at i (a word that is no keyword and calls nothing).
    bool isColumnAt(qsizetype i, qsizetype end) const {
        if (i < 0 || i >= end || m_t[i].type != T::Word || isKeyword(m_t[i])) return false;
        const qsizetype k = nextSig(i + 1, end);
        return !(k < end && (isPunct(m_t[k], "(") || isPunct(m_t[k], ".")));
    }

    DateKind columnKind(qsizetype i, qsizetype end) const {
        return isColumnAt(i, end) ? dateColumnKind(m_t[i].text) : DateKind::None;
    }

    // A call of getdate() at i.
    bool isClockCall(qsizetype i, qsizetype end) const {
        if (isWord(m_t[i], "current_date") || isWord(m_t[i], "current_timestamp") ||
            isWord(m_t[i], "localtimestamp"))
            return true;
        if (!isWord(m_t[i], "getdate") && !isWord(m_t[i], "now")) return false;
        const qsizetype open = nextSig(i + 1, end);
        if (open >= end || !isPunct(m_t[open], "(")) return false;
        const qsizetype close = nextSig(open + 1, end);
        return close < end && isPunct(m_t[close], ")");
    }

    // What the operand [b, e) is as far as dates go: a date column, a date-time column,
    // the clock or a cast to one of them.
    DateKind operandKind(qsizetype b, qsizetype e) const {
        b = nextSig(b, e);
        if (b >= e) return DateKind::None;
        qsizetype last = e - 1;
        while (last > b && (m_t[last].type == T::Space || m_t[last].type == T::Comment)) --last;
        if (isClockCall(b, e)) return DateKind::DateTime;
        // a.col: the name after the last point
        qsizetype k = b;
        while (k + 2 <= last && m_t[k].type == T::Word && isPunct(m_t[k + 1], ".")) k += 2;
        if (k == last) return columnKind(k, e);
        return DateKind::None;
    }

    // What a value (or the clock) at [b, e] is compared with: the kind of the date
    // column on the other side of a comparison or a between, None otherwise.
    DateKind comparedWith(qsizetype b, qsizetype e, qsizetype end) const {
        QString column;
        switch (comparedClass(b, e, end, &column)) {
        case ColumnClass::Date: return DateKind::Date;
        case ColumnClass::DateTime: return DateKind::DateTime;
        default: return DateKind::None;
        }
    }

    // The class of the column on the other side of a comparison or a between with
    // [b, e]; Other when there is none. Its name in *column.
    ColumnClass comparedClass(qsizetype b, qsizetype e, qsizetype end, QString* column) const {
        qsizetype p = prevSig(b);
        if (p >= 0 && isWord(m_t[p], "and")) {  // x between v and ?
            const qsizetype v = prevSig(p);
            const qsizetype between = v >= 0 ? prevSig(v) : -1;
            if (between >= 0 && isWord(m_t[between], "between")) p = between;
        }
        if (p >= 0 && (isComparison(m_t[p]) || isWord(m_t[p], "between"))) {
            const qsizetype c = prevSig(p);
            if (c >= 0 && m_t[c].type == T::Word && !isKeyword(m_t[c])) {
                const ColumnClass k = columnClass(m_t[c].text);
                if (k != ColumnClass::Other) {
                    *column = m_t[c].text;
                    return k;
                }
            }
        }
        const qsizetype n = nextSig(e + 1, end);
        if (n < end && isComparison(m_t[n])) {
            qsizetype c = nextSig(n + 1, end);
            while (c + 2 < end && m_t[c].type == T::Word && isPunct(m_t[c + 1], ".")) c += 2;
            if (isColumnAt(c, end)) {
                *column = m_t[c].text;
                return columnClass(m_t[c].text);
            }
        }
        return ColumnClass::Other;
    }

    // The clock as bound values: today where a date column is compared, else now.
    QString clock(DateKind context) const {
        if (context == DateKind::Date)
            return sqlite() ? marker(QStringLiteral("T"), DateKind::None)
                            : QStringLiteral("cast(%1 as date)").arg(marker(QStringLiteral("T"), DateKind::None));
        return sqlite() ? marker(QStringLiteral("N"), DateKind::None)
                        : QStringLiteral("cast(%1 as timestamp(0))").arg(marker(QStringLiteral("N"), DateKind::None));
    }

    // A call whose result is text: a text function, a cast to text, isnull(x, 'text').
    bool callIsText(qsizetype k, qsizetype end) const {
        if (k >= end || m_t[k].type != T::Word) return false;
        const QString w = m_t[k].text.toLower();
        const qsizetype p = nextSig(k + 1, end);
        if (p >= end || !isPunct(m_t[p], "(")) return false;
        if (isTextFunction(w)) return true;
        const qsizetype close = matching(p, end);
        if (w == QLatin1String("cast")) {
            const qsizetype as = castAs(p, close);
            return as >= 0 && isTextType(castType(as, close));
        }
        if (w == QLatin1String("isnull") || w == QLatin1String("coalesce")) {
            const auto args = splitArgs(p + 1, close);
            if (args.isEmpty()) return false;
            const qsizetype a = nextSig(args.last().first, args.last().second);
            return a < args.last().second && (m_t[a].type == T::String || isUnicodePrefix(a, end));
        }
        return false;
    }

    // A function call the dialect rewrites; returns false when `name` is not one.
    bool function(const QString& name, qsizetype at, qsizetype open, qsizetype close, qsizetype end, QString* out,
                  bool* isText, DateKind* kind) {
        const auto args = splitArgs(open + 1, close);
        auto arg = [&](int k) { return scope(args[k].first, args[k].second).trimmed(); };
        const auto n = args.size();
        *isText = false;
        *kind = DateKind::None;
        auto dayUnit = [&](const char* fn) {
            const QString unit = raw(args[0].first, args[0].second).toLower();
            if (unit != QLatin1String("day") && unit != QLatin1String("dd") && unit != QLatin1String("d"))
                throw DbError(QStringLiteral("%1: only the day unit is supported, not %2").arg(QLatin1String(fn), unit));
        };
        if ((name == QLatin1String("getdate") || name == QLatin1String("now")) && n == 0) {
            *kind = comparedWith(at, close, end) == DateKind::Date ? DateKind::Date : DateKind::DateTime;
            *out = clock(*kind);
        } else if (name == QLatin1String("datediff") && n == 3) {
            dayUnit("datediff");
            *out = m_d.daysBetween(arg(1), arg(2));
        } else if (name == QLatin1String("dateadd") && n == 3) {
            dayUnit("dateadd");
            const QString days = arg(1);
            *kind = operandKind(args[2].first, args[2].second);
            *out = m_d.addDays(arg(2), days, *kind);
        } else if (name == QLatin1String("year") && n == 1) {
            *out = m_d.year(arg(0));
        } else if (name == QLatin1String("month") && n == 1) {
            *out = m_d.month(arg(0));
        } else if (name == QLatin1String("day") && n == 1) {
            *out = m_d.day(arg(0));
        } else if (name == QLatin1String("len") && n == 1) {
            *out = QStringLiteral("length(rtrim(%1))").arg(arg(0));
        } else if ((name == QLatin1String("isnull") || name == QLatin1String("coalesce")) && n == 2) {
            *out = QStringLiteral("coalesce(%1, %2)").arg(arg(0), arg(1));
            *isText = callIsText(at, end);
        } else if (name == QLatin1String("left") && n == 2) {
            *out = sqlite() ? QStringLiteral("substr(%1, 1, %2)").arg(arg(0), arg(1))
                            : QStringLiteral("left(%1, %2)").arg(arg(0), arg(1));
            *isText = true;
        } else if (name == QLatin1String("right") && n == 2) {
            // right(x, 0) is empty, right(x, n) beyond the length is all of x.
            *out = sqlite() ? QStringLiteral("substr(%1, max(length(%1) - (%2) + 1, 1))").arg(arg(0), arg(1))
                            : QStringLiteral("right(%1, %2)").arg(arg(0), arg(1));
            *isText = true;
        } else if (name == QLatin1String("substring") && n == 3) {
            *out = QStringLiteral("substr(%1, %2, %3)").arg(arg(0), arg(1), arg(2));
            *isText = true;
        } else if (name == QLatin1String("charindex") && (n == 2 || n == 3)) {
            if (n == 3 && raw(args[2].first, args[2].second) != QLatin1String("1"))
                throw DbError(QStringLiteral("charindex: only a start position of 1 is supported"));
            *out = QStringLiteral("%1(%2, %3)").arg(sqlite() ? QStringLiteral("instr") : QStringLiteral("strpos"),
                                                    arg(1), arg(0));
        } else if (name == QLatin1String("cast") && n == 1) {
            const qsizetype as = castAs(open, close);
            if (as < 0) return false;
            const QString expr = scope(open + 1, as).trimmed();
            const QString type = castType(as, close);
            const bool toDate = type == QLatin1String("date") || type == QLatin1String("datetime") ||
                                type == QLatin1String("smalldatetime") || type == QLatin1String("datetime2");
            const qsizetype literal = nextSig(open + 1, as);
            if (!m_ddl && toDate && literal < as && m_t[literal].type == T::String && nextSig(literal + 1, as) == as &&
                !isIsoDateText(literalText(m_t[literal])))
                throw DbError(dateRefusal(literalText(m_t[literal])));
            if (type == QLatin1String("datetime") || type == QLatin1String("smalldatetime") ||
                type == QLatin1String("datetime2")) {
                *out = m_d.castDateTime(expr);
                *kind = DateKind::DateTime;
            } else if (type == QLatin1String("date")) {
                *out = m_d.castDate(expr);
                *kind = DateKind::Date;
            } else if (isTextType(type)) {
                // varchar(n) cuts a longer text to n characters, as PostgreSQL's cast does.
                const qsizetype paren = type.indexOf(QLatin1Char('('));
                QString length = paren < 0 ? QString() : type.mid(paren + 1).chopped(1);
                if (length == QLatin1String("max")) length.clear();
                if (sqlite()) {
                    *out = length.isEmpty() ? QStringLiteral("cast(%1 as text)").arg(expr)
                                            : QStringLiteral("substr(cast(%1 as text), 1, %2)").arg(expr, length);
                } else {
                    *out = length.isEmpty() ? QStringLiteral("cast(%1 as varchar)").arg(expr)
                                            : QStringLiteral("cast(%1 as varchar(%2))").arg(expr, length);
                }
                *isText = true;
            } else if (!m_ddl && integerBits(type) > 0) {
                // One answer on both: a fraction is cut off (as SQL Server does), text
                // that is no number and a value out of the type's range are refused.
                const int bits = integerBits(type);
                *out = sqlite() ? QStringLiteral("cast_integer(%1, %2)").arg(expr).arg(bits)
                                : QStringLiteral("cast(trunc(cast(%1 as numeric)) as %2)")
                                      .arg(expr, bits == 16 ? QStringLiteral("smallint")
                                                            : bits == 64 ? QStringLiteral("bigint")
                                                                         : QStringLiteral("integer"));
            } else if (type == QLatin1String("bit")) {
                *out = QStringLiteral("cast(%1 as smallint)").arg(expr);
            } else {
                *out = QStringLiteral("cast(%1 as %2)").arg(expr, raw(as + 1, close));
            }
        } else if (isTextFunction(name)) {
            *out = m_t[at].text + QLatin1Char('(') + scope(open + 1, close) + QLatin1Char(')');
            *isText = true;
        } else {
            return false;
        }
        return true;
    }

    // The operand right of a + or - at i, for date arithmetic: its text and last token.
    // False when it is not one that adds days.
    bool daysOperand(qsizetype i, qsizetype e, QString* text, qsizetype* last) {
        const qsizetype k = nextSig(i + 1, e);
        if (k >= e) return false;
        const Tok& t = m_t[k];
        auto refuseDates = [] {
            throw DbError(QStringLiteral("date arithmetic: the days between two dates are datediff(day, a, b)"));
        };
        if (t.type == T::Number) {
            if (t.text.contains(QLatin1Char('.')))
                throw DbError(QStringLiteral("date arithmetic: only whole days can be added (%1)").arg(t.text));
            *text = t.text;
            *last = k;
            return true;
        }
        if (t.type == T::Param) {
            *text = scope(k, k + 1);
            *last = k;
            return true;
        }
        if (isPunct(t, "(")) {
            const qsizetype close = matching(k, e);
            if (operandKind(k + 1, close) != DateKind::None) refuseDates();
            *text = QLatin1Char('(') + scope(k + 1, close) + QLatin1Char(')');
            *last = close;
            return true;
        }
        if (t.type == T::Word && !isKeyword(t)) {
            const qsizetype p = nextSig(k + 1, e);
            if (p < e && isPunct(m_t[p], "(")) {
                if (isClockCall(k, e)) refuseDates();
                const qsizetype close = matching(p, e);
                *text = scope(k, close + 1).trimmed();
                *last = close;
                return true;
            }
            if (isClockCall(k, e)) refuseDates();
            qsizetype c = k;
            while (c + 2 < e && m_t[c].type == T::Word && isPunct(m_t[c + 1], ".")) c += 2;
            if (columnKind(c, e) != DateKind::None) refuseDates();
            *text = raw(k, c + 1);
            *last = c;
            return true;
        }
        return false;
    }

    // A string written into or compared with a date column is a calendar date in ISO
    // form: PostgreSQL would read 'tomorrow' or '2024/3/5', SQLite neither.
    void checkDateLiteral(qsizetype i, qsizetype e) const {
        QString column;
        ColumnClass cls = comparedClass(i, i, e, &column);
        if (const Target* whole = wholeTargetAt(i)) {
            cls = whole->cls;
            column = whole->column;
        }
        if (cls != ColumnClass::Date && cls != ColumnClass::DateTime) return;
        const QString text = literalText(m_t[i]);
        if (!isIsoDateText(text)) throw DbError(dateRefusal(text));
    }

    // A number written into a money column is whole cents; a number compared with a
    // text column would match as text on SQLite and be refused on PostgreSQL.
    void checkNumber(qsizetype i, qsizetype e) const {
        const QString& number = m_t[i].text;
        const Target* target = targetAt(i);
        // PostgreSQL would round it into the column where SQLite refuses it.
        if (target && target->cls == ColumnClass::Money && number.contains(QLatin1Char('.')))
            throw DbError(moneyRefusal(number));
        if (target && target->cls == ColumnClass::Whole && number.contains(QLatin1Char('.')))
            throw DbError(wholeRefusal(number));
        QString column;
        if (comparedClass(i, i, e, &column) == ColumnClass::Text)
            throw DbError(QStringLiteral("the text column %1 is compared with the number %2: write it as text ('%2')")
                              .arg(column, number));
    }

    // The operand right of a / or % at i: a number, a value, a name, a call or a
    // parenthesis, checked to be no zero when the statement runs.
    void divisorOperand(qsizetype i, qsizetype e, QString* text, qsizetype* last) {
        const qsizetype k = nextSig(i + 1, e);
        if (k >= e) throw DbError(QStringLiteral("a division without a divisor"));
        const Tok& t = m_t[k];
        QString operand;
        if (t.type == T::Number) {
            bool ok = false;
            if (t.text.toDouble(&ok) == 0 && ok) throw DbError(QStringLiteral("division by zero"));
            *text = t.text;
            *last = k;
            return;
        }
        if (t.type == T::Param) {
            operand = scope(k, k + 1);
            *last = k;
        } else if (isPunct(t, "(")) {
            *last = matching(k, e);
            operand = QLatin1Char('(') + scope(k + 1, *last) + QLatin1Char(')');
        } else if (t.type == T::Word && !isKeyword(t)) {
            const qsizetype p = nextSig(k + 1, e);
            if (p < e && isPunct(m_t[p], "(")) {
                *last = matching(p, e);
                operand = scope(k, *last + 1).trimmed();
            } else {
                qsizetype c = k;
                while (c + 2 < e && m_t[c].type == T::Word && isPunct(m_t[c + 1], ".")) c += 2;
                operand = scope(k, c + 1).trimmed();
                *last = c;
            }
        } else {
            throw DbError(QStringLiteral("division: write the divisor as a number, a value, a name or in parentheses"));
        }
        *text = QStringLiteral("nonzero(%1)").arg(operand);
    }

    QString scope(qsizetype b, qsizetype e) {
        QString out;
        QString limit;
        qsizetype limitAt = 0;    // where a limit goes: after the last token but blanks, comments and ";"
        bool wrote = false;       // such a token was the last one handled
        bool lastIsText = false;  // the last operand emitted is text
        bool textJoin = false;    // inside a text join begun by a + next to text
        qsizetype operandAt = 0;  // where the last operand begins in out
        DateKind operand = DateKind::None;  // what the last operand is, as far as dates go
        bool afterPoint = false;  // the last token was the "." of a qualified name
        bool likeOpen = false;    // PostgreSQL: a like whose pattern still runs
        qsizetype likeAt = 0;     // where its pattern begins in out
        qsizetype sigEnd = 0;     // the end of the last significant text in out
        bool orderOpen = false;   // PostgreSQL: an order by item still runs
        bool orderDesc = false;   // it is descending
        bool orderNulls = false;  // it says where nulls go itself
        QList<qsizetype> orderItem;  // its significant tokens but asc / desc
        // Text put in at `at`, before the end of what was written: the places after it move.
        auto insertAt = [&](qsizetype at, const QString& text) {
            out.insert(at, text);
            if (limitAt >= at) limitAt += text.size();
            sigEnd += text.size();
        };
        auto closeLike = [&] {
            if (!likeOpen || sigEnd <= likeAt) return;
            insertAt(sigEnd, QStringLiteral(" escape ''"));  // a backslash is a character, as on SQLite
            likeOpen = false;
        };
        // The statements were written for nulls first ascending and last descending,
        // as SQLite orders them; PostgreSQL is told so for each item.
        // A column that holds no null (table.column of a not-null column, no outer join)
        // is left as it stands, so that its index can give the order.
        auto closeOrderItem = [&] {
            if (!orderOpen) return;
            if (!orderNulls && !neverNull(orderItem))
                insertAt(sigEnd, orderDesc ? QStringLiteral(" nulls last") : QStringLiteral(" nulls first"));
            orderDesc = orderNulls = false;
            orderItem.clear();
        };
        for (qsizetype i = b; i < e; ++i) {
            const Tok& t = m_t[i];
            if (wrote) limitAt = out.size();
            wrote = false;
            if (t.type == T::Comment) {
                // Dropped: the driver would read a "?" in it as a value.
                if (t.text.startsWith(QLatin1String("/*"))) out += QLatin1Char(' ');
                continue;
            }
            if (t.type == T::Space) {
                out += t.text;
                continue;
            }
            wrote = !isPunct(t, ";");
            const bool pointBefore = afterPoint;
            afterPoint = false;
            if (endsTextJoin(t)) textJoin = false;
            if (likeOpen && (isKeyword(t) || isPunct(t, ",") || isPunct(t, ";"))) {
                if (isWord(t, "escape")) likeOpen = false;
                else closeLike();
            }
            if (orderOpen) {
                // A word that ends the order by first: it is no part of the last item.
                if (isWord(t, "limit") || isWord(t, "offset") || isWord(t, "for") || isWord(t, "union") ||
                    isWord(t, "except") || isWord(t, "intersect") || isWord(t, "fetch") || isPunct(t, ";")) {
                    closeOrderItem();
                    orderOpen = false;
                } else if (isWord(t, "desc")) {
                    orderDesc = true;
                } else if (isWord(t, "nulls")) {
                    orderNulls = true;
                } else if (isPunct(t, ",")) {
                    closeOrderItem();
                } else if (!isWord(t, "asc")) {
                    orderItem << i;
                }
            }
            if (!sqlite() && isWord(t, "by")) {
                const qsizetype p = prevSig(i);
                if (p >= b && isWord(m_t[p], "order")) {
                    closeOrderItem();
                    orderOpen = true;
                    orderDesc = orderNulls = false;
                    orderItem.clear();
                }
            }
            const qsizetype start = out.size();

            if (isWord(t, "select")) {
                out += t.text;
                lastIsText = false;
                operand = DateKind::None;
                qsizetype k = nextSig(i + 1, e);
                if (k < e && (isWord(m_t[k], "distinct") || isWord(m_t[k], "all"))) {
                    for (qsizetype x = i + 1; x <= k; ++x) out += m_t[x].text;
                    i = k;
                    k = nextSig(k + 1, e);
                }
                if (k < e && isWord(m_t[k], "top")) {
                    qsizetype v = nextSig(k + 1, e);
                    qsizetype last = v;
                    QString n;
                    if (v < e && m_t[v].type == T::Number) {
                        n = m_t[v].text;
                    } else if (v < e && m_t[v].type == T::Param) {
                        n = scope(v, v + 1);
                    } else if (v < e && isPunct(m_t[v], "(")) {
                        last = matching(v, e);
                        n = scope(v + 1, last).trimmed();
                    } else {
                        throw DbError(QStringLiteral("select top without a row count"));
                    }
                    const qsizetype after = nextSig(last + 1, e);
                    if (after < e && (isWord(m_t[after], "percent") || isWord(m_t[after], "with")))
                        throw DbError(QStringLiteral("select top ... %1 is not supported: give a row count")
                                          .arg(m_t[after].text.toLower()));
                    if (!limit.isEmpty()) throw DbError(QStringLiteral("two select top in one scope: write limit"));
                    limit = n;
                    i = last;  // the blank after the count stays
                }
                sigEnd = out.size();
                continue;
            }
            if (t.type == T::Word) {
                const qsizetype k = nextSig(i + 1, e);
                if (k < e && isPunct(m_t[k], "(")) {
                    const qsizetype close = matching(k, e);
                    QString rewritten;
                    bool isText = false;
                    DateKind kind = DateKind::None;
                    if (function(t.text.toLower(), i, k, close, e, &rewritten, &isText, &kind)) {
                        out += rewritten;
                        lastIsText = isText;
                        operandAt = start;
                        operand = kind;
                        i = close;
                        sigEnd = out.size();
                        continue;
                    }
                }
                if (isUnicodePrefix(i, e)) {
                    continue;  // N'text': our databases hold Unicode text anyway
                }
                lastIsText = false;
                if (isWord(t, "like") || isWord(t, "ilike")) {
                    out += sqlite() ? t.text : m_d.like();
                    likeOpen = !sqlite();
                    likeAt = out.size();
                    operand = DateKind::None;
                    sigEnd = out.size();
                    continue;
                }
                if (isWord(t, "user") && !pointBefore) {
                    const qsizetype p = prevSig(i);
                    const qsizetype n = nextSig(i + 1, e);
                    const bool table = (p >= 0 && (isWord(m_t[p], "from") || isWord(m_t[p], "join") ||
                                                   isWord(m_t[p], "into") || isWord(m_t[p], "update") ||
                                                   isWord(m_t[p], "table"))) ||
                                       (n < e && isPunct(m_t[n], "."));
                    if (table) {
                        out += QStringLiteral("\"user\"");
                        operandAt = start;
                        operand = DateKind::None;
                        sigEnd = out.size();
                        continue;
                    }
                }
                if (isWord(t, "current_date") || isWord(t, "current_timestamp") || isWord(t, "localtimestamp")) {
                    // The server's clock and SQLite's (which reads UTC here) give way to the workstation's.
                    operand = isWord(t, "current_date") || comparedWith(i, i, e) == DateKind::Date ? DateKind::Date
                                                                                                : DateKind::DateTime;
                    out += clock(operand);
                    if (k < e && isPunct(m_t[k], "(")) i = matching(k, e);  // localtimestamp(0): whole seconds anyway
                    operandAt = start;
                    sigEnd = out.size();
                    continue;
                }
                if (isWord(t, "collate") && k < e && isWord(m_t[k], "pinyin")) {
                    out += sqlite() ? QStringLiteral("collate pinyin") : QStringLiteral("collate \"zh-x-icu\"");
                    i = k;
                    sigEnd = out.size();
                    continue;
                }
                out += t.text;
                if (!pointBefore) operandAt = start;
                operand = isKeyword(t) ? DateKind::None : columnKind(i, e);
                sigEnd = out.size();
                continue;
            }
            if (t.type == T::QName && t.text.startsWith(QLatin1Char('['))) {
                out += quotedAnyName(unquotedName(t).toLower());  // [a]]b] names a]b
                lastIsText = false;
                if (!pointBefore) operandAt = start;
                operand = DateKind::None;
                sigEnd = out.size();
                continue;
            }
            if (isPunct(t, "(")) {
                const qsizetype close = matching(i, e);
                out += QLatin1Char('(') + scope(i + 1, close) + QLatin1Char(')');
                lastIsText = false;
                operandAt = start;
                operand = DateKind::None;
                i = close;
                sigEnd = out.size();
                continue;
            }
            if (isPunct(t, ".")) {
                out += t.text;
                afterPoint = true;
                sigEnd = out.size();
                continue;
            }
            if ((isPunct(t, "+") || isPunct(t, "-")) && operand != DateKind::None) {
                QString days;
                qsizetype last = i;
                if (daysOperand(i, e, &days, &last)) {
                    const QString left = out.mid(operandAt).trimmed();
                    out.truncate(operandAt);
                    out += m_d.addDays(left, isPunct(t, "-") ? QStringLiteral("0 - (%1)").arg(days) : days, operand);
                    i = last;
                    lastIsText = false;
                    sigEnd = out.size();
                    continue;
                }
            }
            if (isPunct(t, "+")) {
                const qsizetype k = nextSig(i + 1, e);
                const bool nextIsText = k < e && (m_t[k].type == T::String || isUnicodePrefix(k, e));
                if (lastIsText || nextIsText || callIsText(k, e) || textJoin) {
                    out += QStringLiteral("||");
                    textJoin = true;
                } else {
                    out += t.text;
                }
                lastIsText = false;
                operand = DateKind::None;
                sigEnd = out.size();
                continue;
            }
            if (t.type == T::String) {
                if (!m_ddl) checkDateLiteral(i, e);
                out += t.text;
                lastIsText = true;
                operandAt = start;
                operand = DateKind::None;
                sigEnd = out.size();
                continue;
            }
            if (t.type == T::Param && t.ordinal >= 0) {
                QString compared;
                const ColumnClass cls = m_ddl ? ColumnClass::Other : comparedClass(i, i, e, &compared);
                const Target* target = m_ddl ? nullptr : targetAt(i);
                const Target* whole = m_ddl ? nullptr : wholeTargetAt(i);
                DateKind as = cls == ColumnClass::Date ? DateKind::Date
                              : cls == ColumnClass::DateTime ? DateKind::DateTime
                                                             : DateKind::None;
                if (as == DateKind::None && whole)
                    as = whole->cls == ColumnClass::Date ? DateKind::Date
                         : whole->cls == ColumnClass::DateTime ? DateKind::DateTime
                                                              : DateKind::None;
                ColumnClass holds = cls == ColumnClass::Money || cls == ColumnClass::Whole ? cls : ColumnClass::Other;
                if (holds == ColumnClass::Other && target &&
                    (target->cls == ColumnClass::Money || target->cls == ColumnClass::Whole))
                    holds = target->cls;
                QString m = marker(QString::number(t.ordinal), as, holds);
                // PostgreSQL cannot tell the type of a value that is only tested for null.
                const qsizetype n = nextSig(i + 1, e);
                if (!sqlite() && n < e && isWord(m_t[n], "is")) {
                    qsizetype v = nextSig(n + 1, e);
                    if (v < e && isWord(m_t[v], "not")) v = nextSig(v + 1, e);
                    if (v < e && isWord(m_t[v], "null")) m = QStringLiteral("cast(%1 as text)").arg(m);
                }
                out += m;
                lastIsText = false;
                operandAt = start;
                operand = DateKind::None;
                sigEnd = out.size();
                continue;
            }
            if (t.type == T::Number && !m_ddl) checkNumber(i, e);
            if (sqlite() && !m_ddl && (isPunct(t, "/") || isPunct(t, "%"))) {
                // SQLite gives null for a division by zero where PostgreSQL refuses it:
                // refused on both.
                QString divisor;
                qsizetype last = i;
                divisorOperand(i, e, &divisor, &last);
                out += t.text + QLatin1Char(' ') + divisor;
                i = last;
                lastIsText = false;
                operand = DateKind::None;
                sigEnd = out.size();
                continue;
            }
            out += t.text;
            lastIsText = false;
            operandAt = start;
            operand = DateKind::None;
            if (!isPunct(t, ";")) sigEnd = out.size();
        }
        closeLike();
        closeOrderItem();
        if (wrote) limitAt = out.size();
        if (!limit.isEmpty()) out.insert(limitAt, QStringLiteral(" limit ") + limit);
        return out;
    }

    static bool endsTextJoin(const Tok& t) {
        if (t.type == T::Word) return isKeyword(t);
        return t.type == T::Punct && t.text != QLatin1String("+") && t.text != QLatin1String(".");
    }
};

// Two statements in one call: a ";" with more after it (a trigger's body excepted).
void refuseSecondStatement(const QList<Tok>& toks) {
    auto significant = [](const Tok& t) { return t.type != T::Space && t.type != T::Comment; };
    QStringList words;
    for (const Tok& t : toks) {
        if (!significant(t)) continue;
        words << t.text.toLower();
        if (words.size() == 3) break;
    }
    if (!words.isEmpty() && words[0] == QLatin1String("create") && words.contains(QLatin1String("trigger"))) return;
    bool ended = false;
    for (const Tok& t : toks) {
        if (!significant(t)) continue;
        if (isPunct(t, ";")) {
            ended = true;
        } else if (ended) {
            throw DbError(QStringLiteral("two statements in one call: run each statement on its own"));
        }
    }
}

// SQLite: the library's schema before a name ("public.sm", as a statement that
// runs on the catalogue alone names the library's tables on PostgreSQL) left out:
// the file's tables have no schema of their own.
void dropLibrarySchema(QList<Tok>& toks) {
    const auto significant = [&](qsizetype i, int step) {
        while (i >= 0 && i < toks.size() && (toks[i].type == T::Space || toks[i].type == T::Comment)) i += step;
        return i;
    };
    for (qsizetype i = 0; i < toks.size(); ++i) {
        if (!isWord(toks[i], "public")) continue;
        const qsizetype point = significant(i + 1, 1);
        if (point >= toks.size() || !isPunct(toks[point], ".")) continue;
        const qsizetype name = significant(point + 1, 1);
        if (name >= toks.size() || (toks[name].type != T::Word && toks[name].type != T::QName)) continue;
        const qsizetype before = significant(i - 1, -1);
        if (before >= 0 && isPunct(toks[before], ".")) continue;  // a.public.x: no schema of ours
        toks.remove(i, name - i);
    }
}

}  // namespace

Statement Dialect::translateStatement(const QString& sql) const {
    if (sql.contains(QChar(kMarkOpen)) || sql.contains(QChar(kMarkClose)))
        throw DbError(QStringLiteral("statement holds a noncharacter (U+FDD0/U+FDD1)"));
    QList<Tok> toks = tokenize(sql);
    refuseSecondStatement(toks);
    if (m_kind == Kind::SQLite) dropLibrarySchema(toks);
    const QString marked = Translator(*this, std::move(toks)).run();
    Statement st;
    st.text.reserve(marked.size());
    for (qsizetype i = 0; i < marked.size(); ++i) {
        if (marked[i] != QChar(kMarkOpen)) {
            st.text += marked[i];
            continue;
        }
        const qsizetype close = marked.indexOf(QChar(kMarkClose), i);
        QString marker = marked.mid(i + 1, close - i - 1);
        ValueSlot slot;
        if (marker.endsWith(QLatin1Char('m'))) {
            slot.money = true;
            marker.chop(1);
        } else if (marker.endsWith(QLatin1Char('w'))) {
            slot.whole = true;
            marker.chop(1);
        }
        if (marker.endsWith(QLatin1Char('d'))) slot.as = DateKind::Date;
        if (marker.endsWith(QLatin1Char('s'))) slot.as = DateKind::DateTime;
        if (slot.as != DateKind::None) marker.chop(1);
        if (marker == QLatin1String("N")) slot.value = kClockNow;
        else if (marker == QLatin1String("T")) slot.value = kClockToday;
        else {
            slot.value = marker.toInt();
            st.valuesTaken = qMax(st.valuesTaken, slot.value + 1);
        }
        st.places << slot;
        st.text += QLatin1Char('?');
        i = close;
    }
    return st;
}

QString Dialect::translate(const QString& sql, QList<int>* valueOrder) const {
    Statement st = translateStatement(sql);
    if (valueOrder) {
        valueOrder->clear();
        for (const ValueSlot& s : st.places) *valueOrder << s.value;
    }
    return st.text;
}

bool isIdentityOrder(const QList<int>& order) {
    for (int i = 0; i < order.size(); ++i)
        if (order[i] != i) return false;
    return true;
}

}  // namespace folium::db
