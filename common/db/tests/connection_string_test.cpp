/*
 * Checks the text form of ConnectionString. postgres() builds a value, toString() writes it and
 * parse() reads it back, and the result must equal the original under operator==. The tests also
 * check that parse() fills in defaults, lowercases some values and refuses malformed or
 * inconsistent text with a non-empty error. An error must never quote password text, and
 * toDisplayString() must leave the password out while toString() keeps it.
 */
#include "common/db/connection/connection_string.h"

#include <QStringList>

#include <gtest/gtest.h>

using folium::db::ConnectionString;

namespace {

// A character made from code 29. The round trip asserts it never appears in written text, so a
// value that holds it must be written escaped.
const QString kGs = QString(QChar(29));

TEST(ConnectionString, RoundTripsValuesHoldingSeparators) {
    // These values hold ';', '=', ',', kGs, outer blanks, '%', non-ASCII characters and quotes,
    // text shaped like a driver pair, and a null QString. Each one becomes the host, user,
    // password and database in turn.
    const QStringList nasty{QStringLiteral("a;b=c"), QStringLiteral("x,y") + kGs + QStringLiteral("z"),
                            QStringLiteral(" lead and trail "), QStringLiteral("100%"), QStringLiteral("中文\"q'"),
                            QStringLiteral("driver=sqlite"), QString()};
    for (const QString& v : nasty) {
        // Appending "h" and "d" keeps the host and database from being empty for the null value,
        // which parse() would refuse. The database is lowercased because a parsed database name
        // comes back lowercase, as the hand-written test shows for "Folium".
        const auto cs = ConnectionString::postgres(v + QStringLiteral("h"), 5433, v, v, v.toLower() + QStringLiteral("d"));
        const QString text = cs.toString();
        EXPECT_FALSE(text.contains(QLatin1Char(','))) << text.toStdString();
        EXPECT_FALSE(text.contains(kGs));
        // The count of ';' is the same five whatever the values hold. A ';' inside a value is
        // therefore always escaped and never adds a pair.
        EXPECT_EQ(text.count(QLatin1Char(';')), 5) << text.toStdString();
        ConnectionString back;
        QString error;
        ASSERT_TRUE(ConnectionString::parse(text, &back, &error)) << error.toStdString();
        // Equality covers every field, so a value that is trimmed, lowercased or decoded
        // differently on the way back fails here.
        EXPECT_EQ(back, cs) << text.toStdString();
    }
}

// The password holds text shaped like extra host and port pairs. After the round trip the real
// host and port must be unchanged and the password must come back whole.
TEST(ConnectionString, PasswordCannotAddAPair) {
    auto cs = ConnectionString::postgres(QStringLiteral("server"), 5432, QStringLiteral("lib"),
                                         QStringLiteral("x;host=evil;port=1"));
    ConnectionString back;
    ASSERT_TRUE(ConnectionString::parse(cs.toString(), &back));
    EXPECT_EQ(back.host, QStringLiteral("server"));
    EXPECT_EQ(back.port, 5432);
    EXPECT_EQ(back.password, QStringLiteral("x;host=evil;port=1"));
}

TEST(ConnectionString, ParsesHandWrittenTextWithDefaults) {
    ConnectionString cs;
    // Keys match case-insensitively, blanks around pairs and values are dropped, and "%3B" decodes
    // to ';'. The missing port defaults to 5432 and the missing database to "folium".
    ASSERT_TRUE(ConnectionString::parse(QStringLiteral(" Driver=postgres ; HOST=db1;User=lib;password=p%3Bw "), &cs));
    EXPECT_TRUE(cs.isPostgres());
    EXPECT_EQ(cs.host, QStringLiteral("db1"));
    EXPECT_EQ(cs.port, 5432);
    EXPECT_EQ(cs.database, QStringLiteral("folium"));
    EXPECT_EQ(cs.password, QStringLiteral("p;w"));
    ASSERT_TRUE(ConnectionString::parse(QStringLiteral("driver=postgres;host=h;database=Folium"), &cs));
    EXPECT_EQ(cs.database, QStringLiteral("folium"));  // one database, however it is written  // blanks around a value are not part of it; an escaped one is

    // A SQLite database is a file path, kept as written, including its non-ASCII part.
    ASSERT_TRUE(ConnectionString::parse(QStringLiteral("driver=sqlite;database=/var/lib/folium/图书.db"), &cs));
    EXPECT_TRUE(cs.isSqlite());
    EXPECT_EQ(cs.database, QStringLiteral("/var/lib/folium/图书.db"));
}

TEST(ConnectionString, TakesTheSslModeAndTheLockWait) {
    ConnectionString cs;
    // The sslmode value is lowercased on reading ("Verify-Full" becomes "verify-full"), and
    // lockwait is read as a number. Both must survive a second toString()/parse() round.
    ASSERT_TRUE(ConnectionString::parse(QStringLiteral("driver=postgres;host=h;sslmode=Verify-Full;lockwait=25"), &cs));
    EXPECT_EQ(cs.sslMode, QStringLiteral("verify-full"));
    EXPECT_EQ(cs.lockWait, 25);
    ConnectionString again;
    ASSERT_TRUE(ConnectionString::parse(cs.toString(), &again));
    EXPECT_EQ(again, cs);
    // Left at their defaults they are not written: the text stays as it was.
    const ConnectionString plain = ConnectionString::postgres(QStringLiteral("h"), 5432, QStringLiteral("u"), {});
    EXPECT_EQ(plain.lockWait, ConnectionString::kDefaultLockWait);
    EXPECT_FALSE(plain.toString().contains(QStringLiteral("sslmode")));
    EXPECT_FALSE(plain.toString().contains(QStringLiteral("lockwait")));
}

TEST(ConnectionString, RejectsBadText) {
    // Refused texts: an empty string, an unknown driver, sqlite without a database, postgres
    // without a host, a repeated key, an unknown key, the percent escapes "%4", "%-1" and "%+f",
    // port 99999, a key without '=', an unknown sslmode, sslmode given with sqlite, and a lockwait
    // of 0 or one that is not a number.
    const char* bad[] = {"", "driver=mssql;database=x", "driver=sqlite", "driver=postgres;database=folium",
                         "driver=sqlite;database=a;database=b", "driver=sqlite;database=a;colour=red",
                         "driver=sqlite;database=%4", "driver=sqlite;database=%-1", "driver=sqlite;database=a%+f",
                         "driver=postgres;host=h;port=99999", "driver=sqlite;database",
                         "driver=postgres;host=h;sslmode=always", "driver=sqlite;database=a;sslmode=require",
                         "driver=sqlite;database=a;lockwait=0", "driver=sqlite;database=a;lockwait=soon"};
    for (const char* text : bad) {
        ConnectionString cs;
        QString error;
        EXPECT_FALSE(ConnectionString::parse(QString::fromUtf8(text), &cs, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(ConnectionString, ErrorNeverQuotesAPasswordHoldingAnUnescapedSeparator) {
    // An unescaped ';' splits the password, leaving "qzx" or "qz=et" as a stray pair. That stray
    // text is part of the password, so the error must not repeat it.
    for (const char* text : {"driver=postgres;host=h;password=se;qzx", "driver=postgres;host=h;password=se;qz=et"}) {
        ConnectionString cs;
        QString error;
        EXPECT_FALSE(ConnectionString::parse(QString::fromUtf8(text), &cs, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
        EXPECT_FALSE(error.contains(QStringLiteral("qz"))) << error.toStdString();
    }
}

TEST(ConnectionString, DisplayTextHidesThePassword) {
    auto cs = ConnectionString::postgres(QStringLiteral("h"), 5432, QStringLiteral("u"), QStringLiteral("secret"));
    // Only the display form hides the password; toString() must keep it so parse() can read it
    // back.
    EXPECT_FALSE(cs.toDisplayString().contains(QStringLiteral("secret")));
    EXPECT_TRUE(cs.toString().contains(QStringLiteral("secret")));
}

}  // namespace
