/*
 * Builds a database as an older version of the programs left it, for upgrade tests. createVersion1
 * runs a fixture SQL script, chosen by the database's kind, inside one transaction.
 * upgradeToVersion then applies only the registered upgrade steps up to a given version. Tests
 * call them in that order, write rows, and then run the full upgrade.
 */
#include "common/db/testing/older_library.h"

#include "common/db/database.h"
#include "common/db/setup/upgrade/upgrade.h"

#include <QFile>

namespace folium::db::testing {

void createVersion1(Database& db) {
    const QString path = qEnvironmentVariable("FOLIUM_SOURCE_DIR") +
                         QStringLiteral("/common/db/tests/fixtures/schema_v1_%1.sql")
                             .arg(db.kind() == Kind::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("version 1 tables: cannot read ") + path);
    QStringList lines;
    // Only whole lines that begin with "--" are dropped, so a comment line cannot join the
    // statement split below; a "--" after code on the same line stays in.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1String("--"))) lines << line;
    Transaction tx(db);
    // A statement ends only at a semicolon that closes its line; a semicolon inside a line does
    // not split.
    for (const QString& statement : lines.join(QLatin1Char('\n')).split(QStringLiteral(";\n")))
        if (!statement.trimmed().isEmpty()) db.execute(statement);
    tx.commit();
}

void upgradeToVersion(Database& db, int version) {
    QList<UpgradeStep> before;
    // The bound is inclusive: a version of 26 keeps every step numbered up to and including 26, in
    // the order upgradeSteps() gives them.
    for (const UpgradeStep& step : upgradeSteps())
        if (step.version <= version) before << step;
    upgradeSchema(db, before);
}

}  // namespace folium::db::testing
