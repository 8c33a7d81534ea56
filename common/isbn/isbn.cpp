/*
 * Turns ISBN text into the hyphenated ISBN-10 form by two routes that both read the prefix rows of
 * table chuban. CVT_ISBN takes a 13-character EAN and asks the registered routine sel_isbn for the
 * longest fitting prefix and its digit count, then copies the title digits that follow it. CVTISBN
 * reads every prefix itself, sorts them longest first, and lets MatchIsbnPrefix turn the first
 * match into hyphen positions that slice the text. Both end with IsbnCheckDigit over the nine ISBN
 * digits, and both trim the caller's text in place; CVT_ISBN finds sel_isbn only once
 * registerIsbnRoutines has added it.
 */
#include "common/isbn/isbn.h"

#include "common/db/database.h"
#include "common/db/guard/procedures.h"

#include <algorithm>

namespace folium::isbn {

namespace {

// Any character that is not an ASCII digit, including a null past the end, counts as 0, so a short
// or odd text still yields a check character instead of failing.
int digitValue(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0; }

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !s.isEmpty();
}

// How many characters of a prefix are matched against the ISBN (all but "-").
qsizetype digitCount(const QString& prefix) {
    return prefix.size() - prefix.count(QLatin1Char('-'));
}

// A prefix the converters can use: group digits, "-", publisher digits, "-".
bool wellFormedPrefix(const QString& prefix) {
    const QStringList parts = prefix.split(QLatin1Char('-'));
    // Exactly two hyphens, the second at the end, give three parts with the third empty, and
    // allDigits also refuses an empty part: "7-04-" passes, while "7-04", "7-", "-04-" and
    // "7-04-1-" fail.
    return parts.size() == 3 && allDigits(parts[0]) && allDigits(parts[1]) && parts[2].isEmpty();
}

}  // namespace

// Weights 1 to 9 go on the first nine digits read, and the sum is taken mod 11. Example
// "704012345": 7+0+12+0+5+12+21+32+45 = 134, and 134 mod 11 = 2, so "2"; a remainder of 10 gives
// "X".
QString IsbnCheckDigit(QString& text) {
    text = text.trimmed();
    int sum = 0;
    int pos = 0;  // index into text
    for (int k = 1; k <= 9; ++k, ++pos) {
        if (pos < text.size() && text[pos] == QLatin1Char('-')) ++pos;  // a hyphen is stepped over
        const QChar c = pos < text.size() ? text[pos] : QChar();
        sum += k * digitValue(c);
    }
    const int c = sum % 11;
    return c == 10 ? QStringLiteral("X") : QString::number(c);
}

// Hyphen positions are 1-based and written one decimal number per hyphen, run together: "7-04-"
// gives "25", "7-5006-" gives "27". A prefix with no hyphen also answers "00".
QString MatchIsbnPrefix(const QString& prefix, const QString& isbn) {
    QString digits, result;
    for (int i = 0; i < prefix.size(); ++i) {
        if (prefix[i] == QLatin1Char('-'))
            result += QString::number(i + 1);
        else
            digits += prefix[i];
    }
    if (isbn.left(digits.size()) != digits) return QStringLiteral("00");
    return result.isEmpty() ? QStringLiteral("00") : result;
}

// Example: for "9787040123457" with row "7-04-", sel_isbn answers "7-04-3", so n = 3; the six
// characters from index 6 are "012345", and the check of "704012345" is "2", giving
// "7-04-012345-2". The EAN's own last digit is not used.
Outcome<QString> CVT_ISBN(db::Database& db, QString& text) {
    text = text.trimmed();
    if (text.size() != 13 || text.contains(QLatin1Char('-'))) return {text, std::nullopt};
    try {
        const db::ResultTable t =
            db::ProcedureRegistry::instance().call(db, QStringLiteral("sel_isbn"), {{QStringLiteral("@isbn"), text}});
        if (t.rowCount() == 0 || t.columnCount() == 0)
            throw db::DbError(QStringLiteral("sel_isbn 没有返回结果"));
        const QString r = t.row(0).text(0).trimmed();
        // A one-character answer is sel_isbn's "0" for no fitting prefix; the value is emptied and
        // the notice asks for manual entry.
        if (r.size() == 1) return {QString(), info(QString::fromUtf8(kIsbnUnknownPrefix))};
        if (r.isEmpty() || !r.back().isDigit()) throw db::DbError(QStringLiteral("类型不匹配"));
        const int n = digitValue(r.back());
        const QString p = r.left(r.size() - 1);
        QString nine = text.mid(3, 9);
        return {p + text.mid(n + 3, 9 - n) + QLatin1Char('-') + IsbnCheckDigit(nine), std::nullopt};
    } catch (const db::DbError& e) {
        return {QString(), plain(QStringLiteral("CVT_ISBN错误：") + e.message())};
    }
}

// Unlike CVT_ISBN, a failure keeps the trimmed text as the value and comes back as an info notice.
// A 13-character text is left in the caller's variable as its nine ISBN digits.
Outcome<QString> CVTISBN(db::Database& db, QString& text) {
    text = text.trimmed();
    if (text.isEmpty() || text.contains(QLatin1Char('-'))) return {text, std::nullopt};
    if (text.size() == 13) text = text.mid(3, 9);
    if (text.size() != 9 && text.size() != 10) return {text, std::nullopt};
    try {
        const db::ResultTable t = db.select(QStringLiteral("select cb_sbookno from chuban"));
        if (t.rowCount() == 0) throw db::DbError(QStringLiteral("出版社表中没有记录"));
        // The longest prefix is tried first, so a group-only row ("7-") does not
        // shadow its publishers ("7-04-"); prefixes of one length in character
        // order. The same order on every database.
        QStringList prefixes;
        for (const QVariantList& row : t.rows) prefixes << row[0].toString();
        std::sort(prefixes.begin(), prefixes.end(), [](const QString& a, const QString& b) {
            const qsizetype na = digitCount(a), nb = digitCount(b);
            return na != nb ? na > nb : a < b;
        });
        // The first matching prefix decides: a malformed match throws instead of falling through
        // to a shorter prefix.
        for (const QString& prefix : prefixes) {
            const QString m = MatchIsbnPrefix(prefix, text);
            if (m == QLatin1String("00")) continue;
            if (m.size() < 2)
                throw db::DbError(QStringLiteral("出版社前缀[%1]中只有一个“-”").arg(prefix));
            const int h1 = digitValue(m[0]);
            const int h2 = digitValue(m[1]);
            if (h1 < 1 || h2 <= h1 || h2 > 11) throw db::DbError(QStringLiteral("出版社前缀[%1]格式错误").arg(prefix));
            // Example: "7040123452" with "7-04-" (m is "25", so h1 = 2, h2 = 5) gives group "7",
            // publisher of two characters from index 1, "04", and title of six characters from
            // index 3, "012345". The tenth character "2" is the check, so the result is
            // "7-04-012345-2".
            const QString group = text.left(h1 - 1);
            const QString publisher = text.mid(h1 - 1, h2 - h1 - 1);
            const QString title = text.mid(h2 - 2, 11 - h2);
            // A copy, because IsbnCheckDigit trims its argument in place.
            QString nine = text;
            const QString check = text.size() == 10 ? text.mid(9, 1) : IsbnCheckDigit(nine);
            return {group + QLatin1Char('-') + publisher + QLatin1Char('-') + title + QLatin1Char('-') + check,
                    std::nullopt};
        }
        return {text, std::nullopt};
    } catch (const db::DbError& e) {
        return {text, info(QStringLiteral("CVTISBN:") + e.message())};
    }
}

namespace {

// The longest well-formed prefix of chuban whose digits begin the EAN's nine
// ISBN digits, followed by how many digits it holds; "0" when none does.
db::ResultTable sel_isbn(db::Database& db, const db::ProcedureArgs& args) {
    const QString ean = args.text(QStringLiteral("isbn")).trimmed();
    db::ResultTable out;
    out.columns = {QStringLiteral("prefix")};
    QString best;
    int bestDigits = 0;
    if (ean.size() == 13) {
        const QString nine = ean.mid(3, 9);
        // Rows come in prefix order, and only a strictly larger digit count replaces best, so
        // among prefixes of equal length the first in that order wins.
        const db::ResultTable t = db.select(QStringLiteral("select cb_sbookno from chuban order by cb_sbookno"));
        for (const QVariantList& row : t.rows) {
            const QString prefix = row[0].toString().trimmed();
            if (!wellFormedPrefix(prefix)) continue;
            QString digits = prefix;
            digits.remove(QLatin1Char('-'));
            // More than eight digits is skipped, which keeps the count to the one character
            // CVT_ISBN reads.
            if (digits.size() > 8 || !nine.startsWith(digits)) continue;
            if (digits.size() > bestDigits) {
                best = prefix;
                bestDigits = int(digits.size());
            }
        }
    }
    out.rows << QVariantList{best.isEmpty() ? QStringLiteral("0") : best + QString::number(bestDigits)};
    return out;
}

}  // namespace

void registerIsbnRoutines(db::ProcedureRegistry& registry) {
    registry.add(QStringLiteral("sel_isbn"), {{QStringLiteral("@isbn"), QMetaType::QString}}, sel_isbn);
}

// Starts with a digit and ends with a digit or X/x. One hyphen or blank may stand between
// characters, never two in a row. X counts only in last place and only for the ten-digit form:
// "978-7-04-012345-7" counts 13 and passes.
bool isWholeIsbn(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !t.front().isDigit() || !(t.back().isDigit() || t.back() == QLatin1Char('X') || t.back() == QLatin1Char('x')))
        return false;
    int digits = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') ++digits;
        else if ((c == u'X' || c == u'x') && i == t.size() - 1) ++digits;
        else if ((c == u'-' || c == u' ') && t[i - 1] != u'-' && t[i - 1] != u' ') continue;
        else return false;
    }
    const bool x = t.back() == QLatin1Char('X') || t.back() == QLatin1Char('x');
    return digits == 10 || (digits == 13 && !x);
}

}  // namespace folium::isbn
