/*
 * Builds what role creation on PostgreSQL uses: random passwords, a hash mark that keeps cut names
 * apart, and role names cut to the server's byte limit. It also makes SCRAM verifiers with libpq,
 * which verifierLiteral checks before quoting them into a statement. createRoleUnlessThere checks
 * for a role, creates it in a savepoint, and checks again.
 */
#include "common/db/logins/role_statement.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/connection/driver_handle.h"
#include "common/db/guard/savepoint.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <libpq-fe.h>

namespace folium::db {

QString newPassword() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // sizeof counts the closing NUL, hence the minus one; the alphabet leaves out look-alikes I,
    // O, l, 0 and 1.
    constexpr int size = sizeof alphabet - 1;
    QString out;
    for (int i = 0; i < 24; ++i) out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(size)]);
    return out;
}

QString libraryMark(const QString& database) {
    // An underscore and the first 8 hex digits of the SHA-256 of the name's UTF-8, so always 9
    // ASCII bytes.
    return QLatin1Char('_') +
           QString::fromLatin1(QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
}

QString libraryRoleName(const QString& database, const QString& suffix) {
    const QString whole = database + suffix;
    if (whole.toUtf8().size() <= kServerNameBytes) return whole;
    const QString mark = libraryMark(database);
    // The suffix stays whole and the database's name is cut to make room: with 63 bytes and a
    // 7-byte suffix, 47 bytes of the name, then the mark and the suffix.
    return nameCutToBytes(database, kServerNameBytes - int(suffix.size() + mark.size())) + mark + suffix;
}

QString scramVerifier(Database& db, const QString& login, const QString& password) {
    if (db.kind() != Kind::PostgreSQL) throw DbError(QStringLiteral("嵌入式数据库没有登录账号。"));
    PGconn* conn = libpqConnection(db.sql());
    if (!conn) throw DbError(QStringLiteral("无法取得数据库连接，不能生成登录密码。"));
    // The method is named, so the client library asks the server nothing.
    char* made = PQencryptPasswordConn(conn, password.toUtf8().constData(), login.toUtf8().constData(), "scram-sha-256");
    if (!made) throw DbError(QStringLiteral("不能生成登录密码：") + QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString verifier = QString::fromLatin1(made);
    PQfreemem(made);
    return verifier;
}

QString verifierLiteral(const QString& verifier) {
    static const QRegularExpression scram(
        QStringLiteral("^SCRAM-SHA-256\\$[0-9]+:[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$"));
    // Quoting is only done once the verifier matches the SCRAM shape, whose characters hold no
    // single quote.
    if (!scram.match(verifier).hasMatch()) throw DbError(QStringLiteral("不能生成登录密码：客户端库给出的密码摘要不是预期的格式。"));
    return QLatin1Char('\'') + verifier + QLatin1Char('\'');
}

void executeRoleStatement(Database& db, const QString& statement) {
    try {
        db.execute(statement);
    } catch (const DbError& e) {
        // Keeps the message, code and connection-loss flag, but leaves the second field empty.
        throw DbError(e.message(), {}, e.code(), e.connectionLoss());
    }
}

bool roleExists(Database& db, const QString& name) {
    return db.scalar(QStringLiteral("select count(*) from pg_catalog.pg_roles where rolname = ?"), {name}).toInt() > 0;
}

void createRoleUnlessThere(Database& db, const QString& role) {
    if (roleExists(db, role)) return;
    const auto error = tryInSavepoint(db, [&] { executeRoleStatement(db, QStringLiteral("create role %1 nologin").arg(quotedAnyName(role))); });
    if (!error) return;
    // Two databases made at once on one server may both find no role.
    if ((error->code() == QLatin1String("42710") || error->code() == QLatin1String("23505")) && roleExists(db, role)) return;
    throw *error;
}

}  // namespace folium::db
