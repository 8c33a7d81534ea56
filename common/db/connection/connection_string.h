#pragma once
// Our own connection string: which database to open and how to log in.
//
//   driver=sqlite;database=/var/lib/folium/folium.db
//   driver=postgres;host=db.example.org;port=5432;database=folium;user=lib;password=s%3Bcr%3Dt
//   driver=postgres;host=db.example.org;user=lib;password=x;sslmode=verify-full;lockwait=20
//
// Optional keys: sslmode (PostgreSQL only: disable, allow, prefer, require, verify-ca,
// verify-full; empty = the client library's default) and lockwait (whole seconds a
// statement waits for a lock another workstation holds before it gives up with
// lockWaitMessage(), on both databases; default kDefaultLockWait). toString() writes
// them only when they differ from their defaults.
//
// Pairs key=value separated by ";". Keys are case-insensitive. In values the
// characters % ; = , " and every control character (Chr(29) among them) and the
// blank are written as %XX (UTF-8 bytes in hex), so no value can end its pair,
// add a pair, or carry the launch line's separators. toString() always escapes;
// parse() ignores unescaped blanks around keys and values, then decodes. Never log toString(): it holds the password — use toDisplayString().

#include <QString>

namespace folium::db {

struct ConnectionString {
    static constexpr const char* kDefaultDatabase = "folium";
    static constexpr int kDefaultLockWait = 10;

    QString driver;                 // "sqlite" | "postgres"
    QString database;               // sqlite: file path; postgres: database name, lower case
    QString host;                   // postgres only
    int port = 5432;                // postgres only
    QString user;                   // postgres only
    QString password;               // postgres only
    QString sslMode;                // postgres only; empty = the client library's default
    int lockWait = kDefaultLockWait;  // seconds

    bool isSqlite() const { return driver == QLatin1String("sqlite"); }
    bool isPostgres() const { return driver == QLatin1String("postgres"); }

    static ConnectionString sqlite(const QString& file);
    static ConnectionString postgres(const QString& host, int port, const QString& user,
                                     const QString& password,
                                     const QString& database = QString::fromLatin1(kDefaultDatabase));

    // Parses the text; on failure returns false and puts the reason into *error
    // (the reason never quotes the password).
    static bool parse(const QString& text, ConnectionString* out, QString* error = nullptr);

    static bool isSslMode(const QString& mode);  // one of PostgreSQL's sslmode values, lower case
    static bool isLockWait(int seconds);         // 1 to 3600

    QString toString() const;         // full text, password included
    QString toDisplayString() const;  // for messages and logs: the password replaced by ***

    bool operator==(const ConnectionString&) const = default;
};

}  // namespace folium::db
