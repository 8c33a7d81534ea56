// Dialect::translate: the SQL Server statement shapes rewritten token by token.
#include "db/dialect.h"

#include "db/db_error.h"

#include <QList>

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
            while (j < n && s[j] != close) ++j;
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

class Translator {
public:
    Translator(const Dialect& d, QList<Tok> toks) : m_d(d), m_t(std::move(toks)) {}

    QString run() { return scope(0, m_t.size()); }

private:
    const Dialect& m_d;
    QList<Tok> m_t;

    bool sqlite() const { return m_d.kind() == Kind::SQLite; }

    qsizetype nextSig(qsizetype i, qsizetype end) const {
        while (i < end && (m_t[i].type == T::Space || m_t[i].type == T::Comment)) ++i;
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

    static bool endsTextJoin(const Tok& t) {
        static const QStringList keywords{
            QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("as"), QStringLiteral("from"),
            QStringLiteral("where"), QStringLiteral("select"), QStringLiteral("when"), QStringLiteral("then"),
            QStringLiteral("else"), QStringLiteral("end"), QStringLiteral("on"), QStringLiteral("like"),
            QStringLiteral("in"), QStringLiteral("not"), QStringLiteral("is"), QStringLiteral("between"),
            QStringLiteral("order"), QStringLiteral("group"), QStringLiteral("by"), QStringLiteral("having"),
            QStringLiteral("set"), QStringLiteral("values"), QStringLiteral("union")};
        if (t.type == T::Word) return keywords.contains(t.text.toLower());
        return t.type == T::Punct && t.text != QLatin1String("+") && t.text != QLatin1String(".");
    }

    // A function call the dialect rewrites; returns false when `name` is not one.
    bool function(const QString& name, qsizetype open, qsizetype close, QString* out, bool* isText) {
        const auto args = splitArgs(open + 1, close);
        auto arg = [&](int k) { return scope(args[k].first, args[k].second).trimmed(); };
        const auto n = args.size();
        *isText = false;
        if (name == QLatin1String("getdate") && n == 0) {
            *out = m_d.now();
        } else if (name == QLatin1String("datediff") && n == 3) {
            const QString unit = raw(args[0].first, args[0].second).toLower();
            if (unit != QLatin1String("day") && unit != QLatin1String("dd") && unit != QLatin1String("d"))
                throw DbError(QStringLiteral("datediff: only the day unit is supported, not %1").arg(unit));
            *out = m_d.daysBetween(arg(1), arg(2));
        } else if (name == QLatin1String("year") && n == 1) {
            *out = m_d.year(arg(0));
        } else if (name == QLatin1String("month") && n == 1) {
            *out = m_d.month(arg(0));
        } else if (name == QLatin1String("day") && n == 1) {
            *out = m_d.day(arg(0));
        } else if (name == QLatin1String("len") && n == 1) {
            *out = QStringLiteral("length(rtrim(%1))").arg(arg(0));
        } else if (name == QLatin1String("isnull") && n == 2) {
            *out = QStringLiteral("coalesce(%1, %2)").arg(arg(0), arg(1));
        } else if (name == QLatin1String("left") && n == 2) {
            *out = sqlite() ? QStringLiteral("substr(%1, 1, %2)").arg(arg(0), arg(1))
                            : QStringLiteral("left(%1, %2)").arg(arg(0), arg(1));
            *isText = true;
        } else if (name == QLatin1String("right") && n == 2) {
            *out = sqlite() ? QStringLiteral("substr(%1, -(%2))").arg(arg(0), arg(1))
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
            if (type == QLatin1String("datetime") || type == QLatin1String("smalldatetime") ||
                type == QLatin1String("datetime2")) {
                *out = m_d.castDateTime(expr);
            } else if (isTextType(type)) {
                if (sqlite()) {
                    *out = QStringLiteral("cast(%1 as text)").arg(expr);
                } else {
                    const qsizetype paren = type.indexOf(QLatin1Char('('));
                    *out = QStringLiteral("cast(%1 as varchar%2)").arg(expr, paren < 0 ? QString() : type.mid(paren));
                }
                *isText = true;
            } else if (type == QLatin1String("bit")) {
                *out = QStringLiteral("cast(%1 as smallint)").arg(expr);
            } else {
                *out = QStringLiteral("cast(%1 as %2)").arg(expr, raw(as + 1, close));
            }
        } else {
            return false;
        }
        return true;
    }

    QString scope(qsizetype b, qsizetype e) {
        QString out;
        QString limit;
        qsizetype limitAt = 0;    // where a limit goes: after the last token but blanks, comments and ";"
        bool wrote = false;       // such a token was the last one handled
        bool lastIsText = false;  // the last operand emitted is text
        bool textJoin = false;    // inside a text join begun by a + next to text
        for (qsizetype i = b; i < e; ++i) {
            const Tok& t = m_t[i];
            if (wrote) limitAt = out.size();
            wrote = false;
            if (t.type == T::Space || t.type == T::Comment) {
                out += t.text;
                continue;
            }
            wrote = !isPunct(t, ";");
            if (endsTextJoin(t)) textJoin = false;

            if (isWord(t, "select")) {
                out += t.text;
                lastIsText = false;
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
                    if (!limit.isEmpty()) throw DbError(QStringLiteral("two select top in one scope: write limit"));
                    limit = n;
                    i = last;  // the blank after the count stays
                }
                continue;
            }
            if (t.type == T::Word) {
                const qsizetype k = nextSig(i + 1, e);
                if (k < e && isPunct(m_t[k], "(")) {
                    const qsizetype close = matching(k, e);
                    QString rewritten;
                    bool isText = false;
                    if (function(t.text.toLower(), k, close, &rewritten, &isText)) {
                        out += rewritten;
                        lastIsText = isText;
                        i = close;
                        continue;
                    }
                }
                if (isUnicodePrefix(i, e)) {
                    continue;  // N'text': our databases hold Unicode text anyway
                }
                if (isWord(t, "like") && !sqlite()) {
                    out += m_d.like();
                    lastIsText = false;
                    continue;
                }
                out += t.text;
                lastIsText = false;
                continue;
            }
            if (t.type == T::QName && t.text.startsWith(QLatin1Char('['))) {
                QString name = t.text.mid(1, t.text.size() - 2).toLower();
                name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                out += QLatin1Char('"') + name + QLatin1Char('"');
                lastIsText = false;
                continue;
            }
            if (isPunct(t, "(")) {
                const qsizetype close = matching(i, e);
                out += QLatin1Char('(') + scope(i + 1, close) + QLatin1Char(')');
                lastIsText = false;
                i = close;
                continue;
            }
            if (isPunct(t, "+")) {
                const qsizetype k = nextSig(i + 1, e);
                const bool nextIsText = k < e && (m_t[k].type == T::String || isUnicodePrefix(k, e));
                bool nextIsTextCall = false;
                if (k < e && m_t[k].type == T::Word) {
                    const QString w = m_t[k].text.toLower();
                    nextIsTextCall = w == QLatin1String("substring") || w == QLatin1String("left") ||
                                     w == QLatin1String("right");
                    if (w == QLatin1String("cast")) {
                        const qsizetype p = nextSig(k + 1, e);
                        if (p < e && isPunct(m_t[p], "(")) {
                            const qsizetype close = matching(p, e);
                            const qsizetype as = castAs(p, close);
                            nextIsTextCall = as >= 0 && isTextType(castType(as, close));
                        }
                    }
                }
                if (lastIsText || nextIsText || nextIsTextCall || textJoin) {
                    out += QStringLiteral("||");
                    textJoin = true;
                } else {
                    out += t.text;
                }
                lastIsText = false;
                continue;
            }
            if (t.type == T::String) {
                out += t.text;
                lastIsText = true;
                continue;
            }
            if (t.type == T::Param && t.ordinal >= 0) {
                out += QChar(kMarkOpen) + QString::number(t.ordinal) + QChar(kMarkClose);
                lastIsText = false;
                continue;
            }
            out += t.text;
            lastIsText = false;
        }
        if (wrote) limitAt = out.size();
        if (!limit.isEmpty()) out.insert(limitAt, QStringLiteral(" limit ") + limit);
        return out;
    }
};

}  // namespace

QString Dialect::translate(const QString& sql, QList<int>* valueOrder) const {
    if (sql.contains(QChar(kMarkOpen)) || sql.contains(QChar(kMarkClose)))
        throw DbError(QStringLiteral("statement holds a noncharacter (U+FDD0/U+FDD1)"));
    const QString marked = Translator(*this, tokenize(sql)).run();
    QString out;
    out.reserve(marked.size());
    QList<int> order;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        if (marked[i] != QChar(kMarkOpen)) {
            out += marked[i];
            continue;
        }
        const qsizetype close = marked.indexOf(QChar(kMarkClose), i);
        order << marked.mid(i + 1, close - i - 1).toInt();
        out += QLatin1Char('?');
        i = close;
    }
    if (valueOrder) *valueOrder = order;
    return out;
}

bool isIdentityOrder(const QList<int>& order) {
    for (int i = 0; i < order.size(); ++i)
        if (order[i] != i) return false;
    return true;
}

}  // namespace folium::db
