// The schema's history after version 1, one function per step. A step is written
// against the schema of the version before it and never changed once released:
// a database may meet it years later.
#include "common/db/setup/upgrade/upgrade.h"

#include "common/db/logins/staff_login.h"
#include "common/db/rows/control_numbers.h"
#include "common/db/terminal/search_role.h"
#include "common/db/rows/loan_day_summary.h"
#include "common/db/rows/loan_duplicates.h"
#include "common/db/rows/renewal_counter_checks.h"
#include "common/db/rows/maintenance_code_row.h"
#include "common/db/guard/named_lock.h"
#include "common/db/setup/order_line_heads.h"
#include "common/db/setup/report_list_rows.h"
#include "common/db/guard/savepoint.h"
#include "common/db/search/text_search.h"
#include "common/db/setup/upgrade/upgrade_fltj_caller.h"
#include "common/db/setup/upgrade/upgrade_guards.h"
#include "common/db/setup/upgrade/upgrade_money_dates.h"
#include "common/db/setup/upgrade/upgrade_references.h"
#include "common/db/setup/upgrade/upgrade_worksheet.h"

namespace folium::db {

namespace {

// 2: indexes for the look-ups of loan history by card number and readers by name,
// and the trigram indexes of titles and authors (text_search.h), filled from the
// rows already there.
void addLookupIndexes(Database& db) {
    db.execute(QStringLiteral("create index \"ix_ltjl_4\" on \"ltjl\" (\"dzzh\")"));
    db.execute(QStringLiteral("create index \"ix_reader_4\" on \"reader\" (\"dzxm\")"));
    createTextSearch(db);
}

// 3: money in whole cents on both databases, date-time text in date columns turned
// into dates. On SQLite the rebuilt tables lose their triggers, so the title and
// author search is rebuilt after them.
void moneyInCentsAndDates(Database& db) {
    convertMoneyAndDates(db);
    rebuildTextSearch(db);
}

// 4: covering indexes for the circulation statistics, which look up the copy, its
// title's class and the reader's type of every loan in the period without reading
// the rows themselves (the names are those a new database gives them). On SQLite
// step 3 rebuilds these tables from their present description, indexes included.
void addStatisticsIndexes(Database& db) {
    db.execute(QStringLiteral("create index if not exists \"ix_sm_6\" on \"sm\" (\"kzh\", \"flh\")"));
    db.execute(QStringLiteral("create index if not exists \"ix_scxx_4\" on \"scxx\" (\"tmh\", \"kzh\")"));
    db.execute(QStringLiteral("create index if not exists \"ix_reader_5\" on \"reader\" (\"dzzh\", \"dzlx\")"));
}

// 7: the copies of a title found from its control number without reading the
// copies themselves (the book search lists titles with copies), and the ISBN
// searched through the catalogue's trigram index (text_search.h) like titles
// and authors. PostgreSQL adds the one index; SQLite's trigram table is made
// anew with the column.
void addSearchIndexes(Database& db) {
    db.execute(QStringLiteral("create index if not exists \"ix_scxx_5\" on \"scxx\" (\"kzh\", \"tmh\")"));
    if (db.kind() == Kind::PostgreSQL)
        createTextSearch(db);  // only what is missing
    else
        rebuildTextSearch(db);
}
// 9: the maintenance access code as a setting of the database (maintenance_code_row.h).
void addMaintenanceCode(Database& db) { addMaintenanceCodeRow(db); }

// 10: the largest control number found without reading every title (control_numbers.h).
void addControlNumberIndexes(Database& db) { createControlNumberIndexes(db); }

// 11: PostgreSQL: titles and authors looked up by two characters through an index of
// their pairs of characters (text_search.h).
void addPairSearchIndexes(Database& db) { createBigramSearch(db); }

// 13: the report centre's fourteen reports in para, unless its list names one already.
void addReportCentreList(Database& db) { addReportList(db); }

// 14: readers looked up by part of a name through an index of pairs of characters,
// and on SQLite titles, authors and ISBNs by two characters (text_search.h).
void addMorePairSearchIndexes(Database& db) { createPairSearch(db); }

// 15: the circulation statistics' day summary and the triggers that mark the days a
// write changes (loan_day_summary.h), filled from the loans and history there.
void addLoanDaySummary(Database& db) { createLoanDaySummary(db); }

// 16: texts written as Null where nothing was meant become the empty text: the
// remark (and an action without a text) of the operation log's rows, the author
// number and subject word of the pool's rows fetched by Z39.50.
void emptyTextsForNulls(Database& db) {
    for (const char* column : {"bz", "cz"})
        db.execute(QStringLiteral("update log set %1='' where %1 is null").arg(QLatin1String(column)));
    for (const char* column : {"zzm", "ztc"})
        db.execute(QStringLiteral("update tsm set %1='' where %1 is null").arg(QLatin1String(column)));
}

// 17: the catalogue's other searched columns (class number, series, publisher, date of
// publication, series author, subject) looked up by a part through trigram and pair
// indexes like titles and authors (text_search.h).
void addMoreTextSearch(Database& db) { createMoreTextSearch(db); }

// 18: a shared library made before the server utility made the readers' terminals
// their own read-only login got one here, its password kept in the database for the
// settings tool to hand on. Each terminal now gets a login of its own where it is
// set up, and the database keeps no password (step 24): nothing to do.
void addTerminalLogin(Database&) {}

// 19: titles and authors looked up by one character through an index of their single
// characters (text_search.h).
void addCharSearchIndexes(Database& db) { createCharSearch(db); }

// 20: the barcodes on more than one loan row marked by triggers on the loans
// (loan_duplicates.h), the circulation program's start reading only those; the
// barcodes on two loans already marked.
void addLoanDuplicateMarks(Database& db) { createLoanDuplicateMarks(db); }

// 21: the catalogue's other searched columns looked up by one character through an
// index of their single characters, like titles and authors (text_search.h).
void addMoreCharSearchIndexes(Database& db) { createCharSearch(db); }

// 22: the catalogue's auxiliary distinguishing mark, author number and subject words
// that earlier saves left Null when empty become the empty text, as a save writes them.
void emptyCatalogueTextsForNulls(Database& db) {
    for (const char* column : {"fzqfh", "zzm", "ztc"})
        db.execute(QStringLiteral("update sm set %1='' where %1 is null").arg(QLatin1String(column)));
}

// 23: PostgreSQL: the indexes of pairs and of single characters of titles, authors and
// ISBNs hold their lower case, as like compares them (text_search.h).
void caseFoldedSearchIndexes(Database& db) { renewCaseFoldedSearch(db); }

// 24: the public search terminals' role reads only what the search shows; the locks
// of the staff's operations become ones the terminals' logins cannot take
// (named_lock.h), the loans' trigger with them; the terminals' password that step
// 18 kept in the database goes.
void narrowTerminalAccess(Database& db) {
    createLockTables(db);
    if (db.kind() == Kind::PostgreSQL) {  // the triggers' function made again
        dropLoanDuplicateTriggers(db);
        createLoanDuplicateTriggers(db);
    }
    grantSearchRole(db);
    db.execute(QStringLiteral("delete from folium_info where name in ('search_login', 'search_password')"));
}

// 25: the terminals' role reads the current borrowers (a view of the loans with their
// readers' card number, name and unit) in place of every reader.
void terminalsReadOnlyBorrowers(Database& db) {
    createBorrowerView(db);
    grantSearchRole(db);
}

// 26: PostgreSQL: on a database whose collation is ICU's, the trigram indexes of the
// searched columns hold their lower case, as like compares them (text_search.h).
void trigramsForCollation(Database& db) { renewTrigramsForCollation(db); }

// 27: the references between the tables kept by the database (schema/table.h, the
// order lines' heads held as text among them); rows naming nothing already are kept
// and listed in the operation log (upgrade_references.h).
void referencesBetweenTables(Database& db) { addReferences(db); }

// 28: PostgreSQL: the borrowers' view takes each loan's reader from a routine that
// gives only a reader with a copy on loan (search_role.h): a condition a terminal
// adds to the view is no longer tested on every reader before the join. The
// terminals' role is then looked at: a step that leaves it reading more (an older
// grant this login cannot take back) fails.
void borrowersThroughTheirLoans(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    createBorrowerView(db);
    grantSearchRole(db);
}

// 29: each library's terminals have a role of their own (search_role.h): the role
// all libraries of a server shared reads nothing here any more, and this library's
// terminals' logins leave it, so they read no other library, and are held to a
// terminal's connections; a terminal reads the schema version (and only that of
// the library's settings), so that it starts only on a library of its version.
void terminalsOfTheirOwnLibrary(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    createSchemaVersionView(db);
    grantSearchRole(db);
    moveTerminalLogins(db);
}

// 30: order lines naming their head with leading zeros ("07", older data) written as
// the head's id where that head exists (order_line_heads.h): the lists, the reference
// and an order's deletion find them under it alike.
void orderLinesNameTheirHeadsById(Database& db) { writeLineHeadsAsIds(db); }

// 31: the issues' reference to their periodical is checked after each statement, no
// longer at the commit: both deletions of a periodical remove its issues first
// (upgrade_references.h).
void issuesCheckedAtEachStatement(Database& db) { checkReferencesAtEachStatement(db); }

// 32: PostgreSQL: the terminals' role reads the classification schedule and its
// auxiliary table, which the search window's class picker shows (search_role.h).
void terminalsReadTheClassSchedule(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    grantSearchRole(db);
}

// 33: the control numbers that copies, book types and weeded copies name found as
// quickly as the records' (control_numbers.h): a new record never takes one over; the
// weeded copies found by their record's number.
void addNamedControlNumberIndexes(Database& db) {
    db.execute(QStringLiteral("create index if not exists \"ix_tscc_2\" on \"tscc\" (\"kzh\")"));
    createNamedControlNumberIndexes(db);
}

// 34: the renewal counters a write may have left without their loan marked by
// triggers on the loans and the counters (renewal_counter_checks.h), the circulation
// program's start reading only those; the counters without a loan already marked.
void addCounterChecks(Database& db) { createCounterChecks(db); }

// 35: PostgreSQL: the library's database takes its own logins alone (search_role.h):
// connecting, and temporary tables, taken from public, connecting granted to its
// terminals' role; its owner, who runs the step, keeps both as owner. A step that
// leaves every login connecting fails.
void ownLoginsConnectAlone(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    grantSearchRole(db);
    if (db.scalar(QStringLiteral("select has_database_privilege('public', current_database(), 'CONNECT')")).toBool())
        throw DbError(QStringLiteral("登录账号[%1]不是数据库[%2]的所有者，不能让只有本馆的账号连接数据库："
                                     "请用数据库的所有者，本馆的馆员账号[%3]，启动本系统的程序。")
                          .arg(db.scalar(QStringLiteral("select current_user")).toString(), db.libraryName(),
                               staffLoginName(db.libraryName())));
}

// 36: PostgreSQL: nothing of its own. The step makes the views and routines the
// terminals and the search's indexes use anew from the programs' definitions, on
// the catalogue's path alone (as every upgrade that runs a step does after its
// steps, upgradeSchema), in a library that an earlier version restored or upgraded
// with whatever its backup or its owner had put under their names.
void programsOwnViewsAndRoutines(Database&) {}

// 37: PostgreSQL: the library's own mark (library_identity.h), by which another
// library's content restored by hand into its database is told apart.
void giveLibraryItsMark(Database& db) { markLibrary(db); }

}  // namespace

QList<UpgradeStep> upgradeSteps() {
    return {
        {2, "查找索引", &addLookupIndexes},
        {3, "金额与日期", &moneyInCentsAndDates},
        {4, "编目工作单", &openWorksheetForIsbnAndPrice},
        {5, "统计索引", &addStatisticsIndexes},
        {6, "数据校验触发器", &renewSqliteGuards},
        {7, "检索索引", &addSearchIndexes},
        {8, "检索终端只读角色", &grantSearchRole},
        {9, "维护授权码", &addMaintenanceCode},
        {10, "控制号索引", &addControlNumberIndexes},
        {11, "二字检索索引", &addPairSearchIndexes},
        {12, "分类统计工作表的调用者", &addStatisticsCallerKey},
        {13, "报表中心列表", &addReportCentreList},
        {14, "读者与二字检索索引", &addMorePairSearchIndexes},
        {15, "流通统计日汇总", &addLoanDaySummary},
        {16, "空文本", &emptyTextsForNulls},
        {17, "书目其他检索索引", &addMoreTextSearch},
        {18, "检索终端登录", &addTerminalLogin},
        {19, "单字检索索引", &addCharSearchIndexes},
        {20, "重复借阅标记", &addLoanDuplicateMarks},
        {21, "书目其他单字检索索引", &addMoreCharSearchIndexes},
        {22, "书目空文本", &emptyCatalogueTextsForNulls},
        {23, "检索索引大小写", &caseFoldedSearchIndexes},
        {24, "检索终端权限与全库锁", &narrowTerminalAccess},
        {25, "检索终端只读借阅读者", &terminalsReadOnlyBorrowers},
        {26, "检索索引排序规则", &trigramsForCollation},
        {27, "数据表之间的引用", &referencesBetweenTables, true},
        {28, "借阅读者视图只读借阅者", &borrowersThroughTheirLoans},
        {29, "各馆自己的检索终端角色", &terminalsOfTheirOwnLibrary},
        {30, "订单明细的订单号", &orderLinesNameTheirHeadsById},
        {31, "期刊到刊记录的引用", &issuesCheckedAtEachStatement, true},
        {32, "检索终端读取分类表", &terminalsReadTheClassSchedule},
        {33, "被引用的书目控制号索引", &addNamedControlNumberIndexes},
        {34, "续借计数检查标记", &addCounterChecks},
        {35, "只有本馆的账号连接数据库", &ownLoginsConnectAlone},
        {36, "本系统自己的检索视图与函数", &programsOwnViewsAndRoutines},
        {37, "本馆自己的标记", &giveLibraryItsMark},
    };
}

}  // namespace folium::db
