/*
 * Builds and recognises a library database. createTables lays down every table, search structure,
 * view and folium_info row in an order where each step finds what it needs, and createSchema or
 * createDatabase wrap it in one transaction. createDatabase also adds the seed rows and the
 * library name. checkSchema reads folium_info back to classify a database. The server functions
 * check a name with libraryDatabaseNameRefusal, then reach the server's postgres database through
 * openServer to create or drop a library's database, turning DbError into false and *error.
 */
#include "common/db/setup/setup.h"

#include "common/db/rows/control_numbers.h"
#include "common/db/rows/loan_day_summary.h"
#include "common/db/rows/loan_duplicates.h"
#include "common/db/rows/renewal_counter_checks.h"
#include "common/db/guard/named_lock.h"
#include "common/db/terminal/search_role.h"

#include "common/db/setup/ddl.h"
#include "common/db/rows/maintenance_code_row.h"
#include "common/db/schema/table.h"
#include "common/db/setup/seed/seed.h"
#include "common/db/search/text_search.h"

#include <QRandomGenerator>
#include <QRegularExpression>


namespace folium::db {

// Built once, on the first call, as a function-local static; createTables makes it apart from
// allTables().
const TableDef& infoTable() {
    static const TableDef t{QString::fromLatin1(kInfoTable),
                            {{QStringLiteral("name"), ColumnType::Text, 64, 0, true, {}},
                             {QStringLiteral("value"), ColumnType::LongText, 0, 0, false, {}}},
                            {QStringLiteral("name")},
                            {},
                            {}};
    return t;
}

namespace {

void createTables(Database& db) {
    const QList<TableDef> tables = allTables();
    for (const TableDef& t : tables)
        for (const QString& sql : createTableSql(db.kind(), t)) db.execute(sql);
    createTextSearch(db);
    createBigramSearch(db);
    createPairSearch(db);
    createMoreTextSearch(db);
    createCharSearch(db);
    createControlNumberIndexes(db);
    createNamedControlNumberIndexes(db);
    createLoanDaySummary(db);
    createLockTables(db);
    createLoanDuplicateMarks(db);
    createCounterChecks(db);
    // The references that take an id as text are made only after every table exists, so one may
    // name a table later in allTables().
    for (const TableDef& t : tables)
        for (int i = 0; i < t.foreignKeys.size(); ++i)
            if (t.foreignKeys[i].idAsText)
                for (const QString& sql : idAsTextReferenceSql(db.kind(), t, i)) db.execute(sql);
    // folium_info must exist before setInfoValue, markLibrary (which comments on it) and
    // setStoredSchemaVersion below.
    for (const QString& sql : createTableSql(db.kind(), infoTable())) db.execute(sql);
    createBorrowerView(db);
    createSchemaVersionView(db);
    grantSearchRole(db);
    setInfoValue(db, QStringLiteral("marker"), QStringLiteral("folium"));
    markLibrary(db);
    setStoredSchemaVersion(db, kSchemaVersion);
    addMaintenanceCodeRow(db);
}

// A character of a name as the operator reads it: a control character or a blank
// by its code.
QString shownCharacter(char32_t c) {
    // Printable characters above the blank, except DEL, appear as themselves; the rest appear in
    // upper-case hexadecimal, so a tab shows as U+0009 and a blank as U+0020.
    if (c > 0x20 && c != 0x7F && QChar::isPrint(c)) return QString::fromUcs4(&c, 1);
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

std::unique_ptr<Database> openServer(const ConnectionString& cs, QString* error) {
    if (!cs.isPostgres()) {
        if (error) *error = QStringLiteral("not a PostgreSQL connection");
        return nullptr;
    }
    // Only the database is replaced, so the same login reaches the server's postgres database; the
    // library's own may not exist yet or is the one being dropped.
    ConnectionString server = cs;
    server.database = QStringLiteral("postgres");
    return Database::open(server, error);
}

}  // namespace

void markLibrary(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    // A mark there stays: the connections open meanwhile hold to it.
    if (!db.scalar(QStringLiteral("select pg_catalog.obj_description(pg_catalog.to_regclass('public.folium_info'), "
                                  "'pg_class')"))
             .toString()
             .isEmpty())
        return;
    // 16 bytes of the system's random source become 32 hexadecimal digits.
    QByteArray random(16, '\0');
    QRandomGenerator::system()->generate(random.begin(), random.end());
    // The mark is text of our own: hexadecimal digits, no quote to escape.
    db.execute(QStringLiteral("comment on table public.folium_info is '%1'").arg(QString::fromLatin1(random.toHex())));
}

void createSchema(Database& db) {
    Transaction tx(db);
    createTables(db);
    tx.commit();
}

void createDatabase(Database& db, const QString& name) {
    // Seeding shares the tables' transaction, so a failing seed row leaves no half-made database.
    Transaction tx(db);
    createTables(db);
    seedDatabase(db);
    setInfoValue(db, QStringLiteral("library_name"), name);
    tx.commit();
}

SchemaState checkSchema(Database& db, int programVersion) {
    // Without folium_info, a database with no tables at all is Empty and ready for creation; any
    // other table makes it NotOurs.
    if (!db.tableExists(QString::fromLatin1(kInfoTable)))
        return db.sql().tables(QSql::Tables).isEmpty() ? SchemaState::Empty : SchemaState::NotOurs;
    // Both rows in one reading: it is at every program's start.
    const QHash<QString, QString> rows = infoValues(db, {QStringLiteral("marker"), QStringLiteral("schema_version")});
    const QString marker = rows.value(QStringLiteral("marker"));
    const QString stored = rows.value(QStringLiteral("schema_version"));
    // A missing row reads as an empty string, so a missing marker is NotOurs, and so is a missing,
    // non-numeric or zero version below.
    if (marker != QLatin1String("folium")) return SchemaState::NotOurs;
    bool ok = false;
    const int version = stored.toInt(&ok);
    if (!ok || version < 1) return SchemaState::NotOurs;
    if (version > programVersion) return SchemaState::Newer;
    // A stored 36 against program version 37 gives Older; a stored 37 gives Ok.
    return version < programVersion ? SchemaState::Older : SchemaState::Ok;
}

QString schemaStateMessage(SchemaState state) {
    switch (state) {
    case SchemaState::Ok: return {};
    case SchemaState::Empty: return QStringLiteral("数据库是空的，尚未建立系统数据表。");
    case SchemaState::NotOurs: return QStringLiteral("该数据库不是本系统的数据库。");
    case SchemaState::Newer: return QStringLiteral("该数据库由更新版本的程序建立，请升级本程序。");
    case SchemaState::Older: return QStringLiteral("该数据库由较早版本的程序建立，尚未升级。");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString newDatabaseOptions(Database& server) {
    const QString options = QStringLiteral(" encoding 'UTF8' template template0");
    // On a server initialised with ICU (version 15 on) a new database would lower texts
    // with ICU, otherwise than the trigram indexes (text_search.h): it is made with the
    // C library's collation and character type of the server's template instead, where
    // those fold case beyond ASCII.
    if (server.scalar(QStringLiteral("select current_setting('server_version_num')")).toInt() < 150000) return options;
    // Without a template0 row this is an empty list, whose empty ctype keeps the options
    // unchanged.
    const QVariantList t = server
                               .select(QStringLiteral("select datlocprovider, datctype from pg_database where datname = ?"),
                                       {QStringLiteral("template0")})
                               .rows.value(0);
    const QString ctype = t.value(1).toString();
    // Provider "c" already means libc; an empty, C or POSIX character type also keeps the options
    // as they are.
    if (t.value(0).toString() == QLatin1String("c") || ctype.isEmpty() || ctype == QLatin1String("C") ||
        ctype == QLatin1String("POSIX"))
        return options;
    return options + QStringLiteral(" locale_provider libc");
}

QString libraryDatabaseNameRefusal(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("没有给出数据库名。");
    // Counted in UTF-8 bytes: 21 Chinese characters are 63 bytes and pass, 22 are 66 and are
    // refused.
    if (name.toUtf8().size() > 63)
        return QStringLiteral("数据库名[%1]太长：数据库服务器上的名称最多63个字节（一个汉字占3个字节），请换用短一些的数据库名。")
            .arg(name);
    const QList<uint> characters = name.toUcs4();
    // The index counts code points, so the leading-digit rule looks at the first character: "1lib"
    // is refused with [1], "lib1" passes; upper-case Latin letters are refused too.
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        const bool digit = c >= '0' && c <= '9';
        // Digits only the Latin ones; letters of other scripts as the server takes them.
        const bool allowed = (c >= 'a' && c <= 'z') || c == '_' || (digit && i > 0) || (c > 0x7F && QChar::isLetter(c));
        if (!allowed)
            return QStringLiteral("数据库名[%1]中有不能用的字符[%2]：数据库名只能由小写英文字母、汉字等文字、数字和下划线组成，"
                                  "不能以数字开头。请换用别的数据库名。")
                .arg(name, shownCharacter(c));
    }
    // Matches endings such as "_restoring_2" or "_replaced", which the refusal quotes back.
    static const QRegularExpression working(QStringLiteral("_(restoring|replaced)(_[0-9]+)?$"));
    if (const QRegularExpressionMatch m = working.match(name); m.hasMatch())
        return QStringLiteral("数据库名[%1]以“%2”结尾，与恢复数据库时所用的临时数据库名相混，不能用作图书馆的数据库名。请换用别的数据库名。")
            .arg(name, m.captured(0));
    if (name.endsWith(QLatin1String("_creating")))
        return QStringLiteral("数据库名[%1]以“_creating”结尾，与建立数据库时所用的临时数据库名相混，不能用作图书馆的数据库名。请换用别的数据库名。")
            .arg(name);
    // These names pass the character rule, so they are refused by name here.
    for (const char* own : {"postgres", "template0", "template1"})
        if (name == QLatin1String(own))
            return QStringLiteral("数据库[%1]是数据库服务器自己的数据库，不能用作图书馆的数据库。请换用别的数据库名。").arg(name);
    return {};
}

bool createServerDatabase(const ConnectionString& cs, QString* error) {
    if (const QString refusal = libraryDatabaseNameRefusal(cs.database); !refusal.isEmpty()) {
        if (error) *error = refusal;
        return false;
    }
    auto server = openServer(cs, error);
    if (!server) return false;
    try {
        // An existing database counts as success and is left as it is.
        if (server->scalar(QStringLiteral("select 1 from pg_database where datname=?"), {cs.database}).isValid())
            return true;
        // A database name cannot be a bound parameter.
        server->execute(QStringLiteral("create database ") + quotedAnyName(cs.database) + newDatabaseOptions(*server));
        return true;
    } catch (const DbError& e) {
        if (error) *error = e.message();
        return false;
    }
}

bool dropServerDatabase(const ConnectionString& cs, QString* error) {
    if (cs.database.isEmpty()) {
        if (error) *error = QStringLiteral("没有给出数据库名。");
        return false;
    }
    auto server = openServer(cs, error);
    if (!server) return false;
    try {
        // Only emptiness is checked here, not the naming rule; "if exists" makes an absent
        // database a success, and "force" ends other sessions on it first.
        server->execute(QStringLiteral("drop database if exists %1 with (force)").arg(quotedAnyName(cs.database)));
        return true;
    } catch (const DbError& e) {
        if (error) *error = e.message();
        return false;
    }
}

}  // namespace folium::db
