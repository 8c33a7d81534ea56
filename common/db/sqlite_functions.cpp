#include "common/db/sqlite_functions.h"

#include "common/db/db_error.h"
#include "common/db/connection/driver_handle.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>
#include <string>

namespace folium::db {

namespace {

int comparePinyin(void* collator, int n1, const void* s1, int n2, const void* s2) {
    const QStringView a(static_cast<const char16_t*>(s1), n1 / 2);
    const QStringView b(static_cast<const char16_t*>(s2), n2 / 2);
    const int c = static_cast<QCollator*>(collator)->compare(a, b);
    if (c != 0) return c;
    return QStringView(a).compare(b);  // a total order, as the server's deterministic collation
}

void dropCollator(void* collator) { delete static_cast<QCollator*>(collator); }

// The text in lower case, as code points. ASCII text (most of a scan) is folded
// byte by byte; other text through Qt's Unicode case mapping.
void fold(const unsigned char* text, int bytes, std::u32string* out) {
    out->clear();
    out->reserve(size_t(bytes));
    for (int i = 0; i < bytes; ++i) {
        const unsigned char c = text[i];
        if (c >= 0x80) {
            const QString s = QString::fromUtf8(reinterpret_cast<const char*>(text), bytes).toLower();
            const QList<uint> ucs = s.toUcs4();
            out->assign(ucs.begin(), ucs.end());
            return;
        }
        out->push_back(c >= 'A' && c <= 'Z' ? char32_t(c + ('a' - 'A')) : char32_t(c));
    }
}

std::u32string folded(const unsigned char* text, int bytes) {
    std::u32string out;
    fold(text, bytes, &out);
    return out;
}

void dropPattern(void* pattern) { delete static_cast<std::u32string*>(pattern); }

// SQL LIKE on code points: % any run, _ one character, `escape` (0: none) takes the
// next character literally.
bool likeMatch(const std::u32string& p, const std::u32string& s, char32_t escape) {
    size_t pi = 0, si = 0;
    size_t starP = std::u32string::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size()) {
            const char32_t c = p[pi];
            if (escape && c == escape && pi + 1 < p.size()) {
                if (p[pi + 1] == s[si]) {
                    pi += 2;
                    ++si;
                    continue;
                }
            } else if (c == U'%') {
                starP = pi++;
                starS = si;
                continue;
            } else if (c == U'_' || c == s[si]) {
                ++pi;
                ++si;
                continue;
            }
        }
        if (starP == std::u32string::npos) return false;
        pi = starP + 1;
        si = ++starS;
    }
    while (pi < p.size() && p[pi] == U'%') ++pi;
    return pi == p.size();
}

// like(pattern, text [, escape]): "text like pattern" as SQLite calls it.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return;  // null: the result is null
    char32_t escape = 0;
    if (argc == 3) {
        const std::u32string e = folded(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]));
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    // A pattern that stays the same for the statement is folded once.
    std::u32string local;
    const auto* pattern = static_cast<const std::u32string*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        local = folded(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
        sqlite3_set_auxdata(ctx, 0, new std::u32string(local), dropPattern);  // SQLite keeps or drops it
        pattern = &local;
    }
    thread_local std::u32string text;
    fold(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), &text);
    sqlite3_result_int(ctx, likeMatch(*pattern, text, escape) ? 1 : 0);
}

// upper(x) / lower(x) with Unicode's case mapping, as PostgreSQL's (SQLite's own
// fold ASCII only: upper('ärger') gave 'äRGER').
template <bool Upper>
void caseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    if (!text) return;
    std::string out(text, size_t(bytes));
    bool ascii = true;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        if (Upper && c >= 'a' && c <= 'z') c = char(c - ('a' - 'A'));
        if (!Upper && c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
    }
    if (!ascii) {
        const QString s = QString::fromUtf8(text, bytes);
        const QByteArray mapped = (Upper ? s.toUpper() : s.toLower()).toUtf8();
        out.assign(mapped.constData(), size_t(mapped.size()));
    }
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// cast_integer(x, bits): cast(x as int) as PostgreSQL answers it after the
// translation (dialect.h): the fraction cut off, text that is no number and values
// outside a `bits`-bit integer refused; null stays null.
void castIntegerFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int bits = sqlite3_value_int(argv[1]);
    const double limit = bits == 16 ? 32768.0 : bits == 32 ? 2147483648.0 : 9223372036854775808.0;
    const char* type = bits == 16 ? "smallint" : bits == 32 ? "integer" : "bigint";
    auto outOfRange = [&] { sqlite3_result_error(ctx, (std::string(type) + " out of range").c_str(), -1); };
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: return;
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        if (bits < 64 && (double(v) >= limit || double(v) < -limit)) return outOfRange();
        sqlite3_result_int64(ctx, v);
        return;
    }
    case SQLITE_FLOAT: {
        const double v = std::trunc(sqlite3_value_double(argv[0]));
        if (!std::isfinite(v) || v >= limit || v < -limit) return outOfRange();
        sqlite3_result_int64(ctx, sqlite3_int64(v));
        return;
    }
    default: break;
    }
    // Text (or bytes): a number with blanks around, perhaps with a fraction or an exponent.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                           sqlite3_value_bytes(argv[0]))
                             .trimmed();
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(text).hasMatch()) {
        const std::string message = "invalid input syntax for type numeric: \"" + text.left(40).toStdString() + "\"";
        sqlite3_result_error(ctx, message.c_str(), -1);
        return;
    }
    bool whole = false;
    const qlonglong n = text.toLongLong(&whole);
    if (whole) {
        if (bits < 64 && (double(n) >= limit || double(n) < -limit)) return outOfRange();
        sqlite3_result_int64(ctx, n);
        return;
    }
    const double v = std::trunc(text.toDouble());
    if (!std::isfinite(v) || v >= limit || v < -limit) return outOfRange();
    sqlite3_result_int64(ctx, sqlite3_int64(v));
}

// nonzero(x): x, or the error PostgreSQL gives when it divides by zero.
void nonzeroFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_numeric_type(v);
    if ((type == SQLITE_INTEGER && sqlite3_value_int64(v) == 0) || (type == SQLITE_FLOAT && sqlite3_value_double(v) == 0.0)) {
        sqlite3_result_error(ctx, "division by zero", -1);
        return;
    }
    sqlite3_result_value(ctx, v);
}

sqlite3* handleOf(QSqlDatabase& db) {
    sqlite3* h = sqliteConnection(db);
    if (!h) throw DbError(QStringLiteral("not an open SQLite connection"));
    return h;
}

// SQLite's failure of `statement` on `h`, in its words, with its (extended) code.
[[noreturn]] void failedOn(sqlite3* h, const char* statement) {
    throw DbError::inDriversWords(QString::fromUtf8(sqlite3_errmsg(h)), QString::fromLatin1(statement),
                                  QString::number(sqlite3_extended_errcode(h)));
}

}  // namespace

int sqliteSchemaVersion(QSqlDatabase& db) {
    sqlite3* h = handleOf(db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "pragma schema_version", -1, &st, nullptr) != SQLITE_OK) failedOn(h, "pragma schema_version");
    const int rc = sqlite3_step(st);
    const int version = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    // (The step's failure is the connection's last until the statement is finalized.)
    if (rc != SQLITE_ROW) {
        const DbError failed = DbError::inDriversWords(QString::fromUtf8(sqlite3_errmsg(h)), QStringLiteral("pragma schema_version"),
                                                       QString::number(sqlite3_extended_errcode(h)));
        sqlite3_finalize(st);
        throw failed;
    }
    sqlite3_finalize(st);
    return version;
}

bool sqliteInAutocommit(QSqlDatabase& db) { return sqlite3_get_autocommit(handleOf(db)) != 0; }

void sqliteReloadSchema(QSqlDatabase& db) {
    sqlite3* h = handleOf(db);
    // Stepping any statement on a table checks the schema cookie and, when it moved,
    // reads the schema again.
    if (sqlite3_exec(h, "select 1 from sqlite_master limit 1", nullptr, nullptr, nullptr) != SQLITE_OK)
        failedOn(h, "select 1 from sqlite_master");
}

void registerSqliteFunctions(QSqlDatabase& db) {
    sqlite3* h = handleOf(db);
    auto* collator = new QCollator(QLocale(QLocale::Chinese, QLocale::China));
    if (sqlite3_create_collation_v2(h, "pinyin", SQLITE_UTF16_ALIGNED, collator, comparePinyin, dropCollator) !=
        SQLITE_OK) {
        delete collator;
        throw DbError(QStringLiteral("cannot register the pinyin collation: %1").arg(QString::fromUtf8(sqlite3_errmsg(h))));
    }
    for (int args : {2, 3})
        if (sqlite3_create_function_v2(h, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("cannot register like: %1").arg(QString::fromUtf8(sqlite3_errmsg(h))));
    using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
    const struct {
        const char* name;
        int args;
        Function function;
    } functions[] = {{"upper", 1, caseFunction<true>},
                     {"lower", 1, caseFunction<false>},
                     {"cast_integer", 2, castIntegerFunction},
                     {"nonzero", 1, nonzeroFunction}};
    for (const auto& f : functions)
        if (sqlite3_create_function_v2(h, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.function,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("cannot register %1: %2")
                              .arg(QString::fromLatin1(f.name), QString::fromUtf8(sqlite3_errmsg(h))));
}

}  // namespace folium::db
