/*
 * Converts a ConnectionString to the ";"-separated key=value text and back. toString() escapes
 * each value's UTF-8 bytes with escape(). parse() splits the text at ";", decodes each value with
 * unescape(), checks keys and ranges, then applies and checks the driver's own rules. *out is
 * written only after every part and those rules have passed, so on failure it keeps its old value.
 * toDisplayString() runs toString() on a copy whose password is masked.
 */
#include "common/db/connection/connection_string.h"

#include <QStringList>

#include <cctype>

namespace folium::db {

namespace {

// Looks at single UTF-8 bytes: the bytes of a multibyte character are 0x80 and above and pass
// unescaped, while "below 0x21" covers every control byte and the blank.
bool mustEscape(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x21 || u == 0x7f || c == '%' || c == ';' || c == '=' || c == ',' || c == '"';
}

// Each byte to escape becomes "%" and two upper-case hex digits, high nibble first: ';' is 0x3B,
// giving 3 and 11, so "%3B".
QString escape(const QString& value) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (char c : value.toUtf8()) {
        if (mustEscape(c)) {
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

// Returns false and leaves *out untouched on a "%" without two hex digits after it, such as a
// trailing "%4". Bytes are collected first and read as UTF-8 only at the end, so a multibyte
// character escaped byte by byte comes back whole.
bool unescape(const QString& text, QString* out) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes += utf8[i];
            continue;
        }
        if (i + 2 >= utf8.size() || !std::isxdigit(static_cast<unsigned char>(utf8[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(utf8[i + 2])))
            return false;  // toInt() alone would take "%-1" or "%+f"
        // Two hex digits give at most 255, so the value fits one byte; the loop then steps past
        // both digits.
        bytes += static_cast<char>(utf8.mid(i + 1, 2).toInt(nullptr, 16));
        i += 2;
    }
    *out = QString::fromUtf8(bytes);
    return true;
}

const QStringList& sslModes() {
    static const QStringList modes{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
    return modes;
}

}  // namespace

// The comparison is case-sensitive, which is why parse() lowers the value before asking.
bool ConnectionString::isSslMode(const QString& mode) { return sslModes().contains(mode); }

bool ConnectionString::isLockWait(int seconds) { return seconds >= 1 && seconds <= 3600; }

// Host, port, user and password keep their defaults; toString() writes none of them for sqlite.
ConnectionString ConnectionString::sqlite(const QString& file) {
    ConnectionString cs;
    cs.driver = QStringLiteral("sqlite");
    cs.database = file;
    return cs;
}

ConnectionString ConnectionString::postgres(const QString& host, int port, const QString& user,
                                            const QString& password, const QString& database) {
    ConnectionString cs;
    cs.driver = QStringLiteral("postgres");
    cs.host = host;
    cs.port = port;
    cs.user = user;
    cs.password = password;
    // Lowered as parse() does, so a built and a parsed connection to one database compare equal.
    cs.database = database.toLower();
    return cs;
}

bool ConnectionString::parse(const QString& text, ConnectionString* out, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    ConnectionString cs;
    cs.database.clear();
    // Empty parts, as in ";;" or a trailing ";", are dropped here; parts holding only blanks are
    // skipped below.
    const QStringList pairs = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList seen;
    // A part after the password may be the rest of a password holding an unescaped ";":
    // such a part is never quoted in a message.
    bool afterPassword = false;
    for (const QString& pair : pairs) {
        if (pair.trimmed().isEmpty()) continue;
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0) return fail(QStringLiteral("connection string: a part has no '='"));
        const QString key = pair.left(eq).trimmed().toLower();
        // Whether the previous part was the password; it only chooses the wording of an
        // unknown-key message.
        const bool mayBePassword = afterPassword;
        afterPassword = key == QLatin1String("password");
        QString value;
        if (!unescape(pair.mid(eq + 1).trimmed(), &value))
            return fail(QStringLiteral("connection string: bad %-escape in the value of '%1'").arg(key));
        // The key is already lowered here, so "Host" and "host" count as one key given twice.
        if (seen.contains(key)) return fail(QStringLiteral("connection string: '%1' given twice").arg(key));
        seen << key;
        if (key == QLatin1String("driver")) cs.driver = value.toLower();
        else if (key == QLatin1String("database")) cs.database = value;
        else if (key == QLatin1String("host")) cs.host = value;
        else if (key == QLatin1String("user")) cs.user = value;
        else if (key == QLatin1String("password")) cs.password = value;
        else if (key == QLatin1String("sslmode")) {
            cs.sslMode = value.toLower();
            if (!isSslMode(cs.sslMode))
                return fail(QStringLiteral("connection string: bad sslmode '%1' (one of %2)")
                                .arg(value, sslModes().join(QStringLiteral(", "))));
        } else if (key == QLatin1String("lockwait")) {
            bool ok = false;
            // An invalid number is stored but goes nowhere, since the function returns before *out
            // is written.
            cs.lockWait = value.toInt(&ok);
            if (!ok || !isLockWait(cs.lockWait))
                return fail(QStringLiteral("connection string: bad lockwait '%1' (seconds, 1 to 3600)").arg(value));
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            cs.port = value.toInt(&ok);
            // Accepts 1 to 65535, so "0" and "70000" both fail.
            if (!ok || cs.port <= 0 || cs.port > 65535)
                return fail(QStringLiteral("connection string: bad port '%1'").arg(value));
        } else {
            return fail(mayBePassword ? QStringLiteral("connection string: unknown key after the password "
                                                       "(write ; in a password as %3B)")
                                      : QStringLiteral("connection string: unknown key '%1'").arg(key));
        }
    }
    if (cs.isSqlite()) {
        if (cs.database.isEmpty()) return fail(QStringLiteral("connection string: sqlite needs database=<file>"));
        // lockwait is accepted for both drivers; only sslmode is refused for sqlite.
        if (!cs.sslMode.isEmpty()) return fail(QStringLiteral("connection string: sslmode is for postgres only"));
    } else if (cs.isPostgres()) {
        // A postgres string without database= names kDefaultDatabase. Lowering comes afterwards so
        // that an explicit name is lowered too.
        if (cs.database.isEmpty()) cs.database = QString::fromLatin1(kDefaultDatabase);
        cs.database = cs.database.toLower();  // "Folium" and "folium" name one database
        if (cs.host.isEmpty()) return fail(QStringLiteral("connection string: postgres needs host=<server>"));
    } else {
        // A string with no driver= part ends here as well, since the driver is then empty.
        return fail(QStringLiteral("connection string: driver must be sqlite or postgres"));
    }
    *out = cs;
    return true;
}

// Parts come in a fixed order. Port and lockWait are numbers and need no escaping. A password
// "a;b" is written "a%3Bb", which parse() decodes back.
QString ConnectionString::toString() const {
    QStringList parts{QStringLiteral("driver=") + escape(driver)};
    if (isPostgres()) {
        parts << QStringLiteral("host=") + escape(host) << QStringLiteral("port=") + QString::number(port);
    }
    parts << QStringLiteral("database=") + escape(database);
    if (isPostgres()) {
        parts << QStringLiteral("user=") + escape(user) << QStringLiteral("password=") + escape(password);
        if (!sslMode.isEmpty()) parts << QStringLiteral("sslmode=") + escape(sslMode);
    }
    // Written only when it differs from the default, which is also what parse() assumes when the
    // key is absent.
    if (lockWait != kDefaultLockWait) parts << QStringLiteral("lockwait=") + QString::number(lockWait);
    return parts.join(QLatin1Char(';'));
}

QString ConnectionString::toDisplayString() const {
    ConnectionString shown = *this;
    // An empty password stays empty, so the shown text still tells that none was given.
    if (!shown.password.isEmpty()) shown.password = QStringLiteral("***");
    return shown.toString();
}

}  // namespace folium::db
