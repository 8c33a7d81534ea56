// The readers' catalogue search on SQLite and PostgreSQL.

#include "search/catalogue/catalogue_search.h"
#include "search/catalogue/search_connection.h"
#include "search/catalogue/search_session.h"

#include "common/db/database.h"
#include "common/db/logins/login_names.h"
#include "common/db/search/paged_rows.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/own_server.h"
#include "common/db/testing/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace folium::search {
namespace {

class CatalogueSearchTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Title 4 has only a copy without barcode; title 5 has no type; 6 a quote and a percent sign.
        db().execute("insert into sm (kzh,sm,csm,zzmc,cbn,flh,zch,ym,isbn,cbs,cszz,ztc,lx) values"
                     "('1','红楼梦','古典文学丛书','曹雪芹','1982','I242','1','1600页','7-02-000220-X','人民文学出版社','编委会','小说','中文图书'),"
                     "('2','红楼梦研究','红学丛书','俞平伯','1990','I207','3','300页','7-5325-0001-2','上海古籍出版社','红学会','红学','中文图书'),"
                     "('3','Red Chamber','Classics','Cao','2001','I242','2','900p','0-14-044-1','Penguin','Ed','novel','外文图书'),"
                     "('4','红楼无册','','甲','2000','I2','9','1','1','1','1','1','中文图书'),"
                     "('5','无类型之书','','乙','2002','K8','1','1','1','1','1','1',null),"
                     "('6','他说''好''的100%书','','丙','2003','K9','1','1','1','1','1','1','中文图书')");
        db().execute("insert into scxx (tmh,kzh,zt,cz,jg,tj,jc) values"
                     "('0000001','1','馆藏','一楼',4550,0,null),('0000002','1','借出','一楼',4550,0,'上'),"
                     "('0000003','2','馆藏','二楼',1200,0,null),('0000004','3','馆藏','三楼',900,0,null),"
                     "('','4','馆藏','一楼',100,0,null),('0000005','5','馆藏','一楼',100,0,null),"
                     "('0000006','6','馆藏','一楼',100,0,null)");
        db().execute("insert into reader (dzzh,dzxm,dzdw) values('R1','张三','一系')");
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values('0000002','R1','2026-03-01','2026-03-31')");
    }
    QStringList kzhOf(SearchOption option, const QString& term, const QString& type = kAllTypes) {
        const db::ResultTable t = searchTitles(db(), option, term, type);
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r) out << t.value(r, 5).toString();
        return out;
    }
};

TEST_P(CatalogueSearchTest, EachOptionSearchesItsColumnForTitlesWithBarcodedCopies) {
    const struct {
        SearchOption option;
        const char* term;
        QStringList found;
    } cases[] = {
        {SearchOption::Title, "红楼", {"1", "2"}},  // 4 has no barcoded copy
        {SearchOption::Barcode, "0000002", {"1"}},
        {SearchOption::Barcode, "000000", {}},      // the whole barcode only
        {SearchOption::ClassNumber, "I24", {"1", "3"}},
        {SearchOption::Author, "曹", {"1"}},
        {SearchOption::Series, "丛书", {"1", "2"}},
        {SearchOption::Isbn, "7-02", {"1"}},
        {SearchOption::Publisher, "古籍", {"2"}},
        {SearchOption::PublicationDate, "199", {"2"}},
        {SearchOption::SeriesAuthor, "红学", {"2"}},
        {SearchOption::Subject, "novel", {"3"}},
        {SearchOption::Title, "红楼梦研", {"2"}},   // three characters and more: the trigram path
        {SearchOption::Author, "Cao", {"3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        EXPECT_EQ(kzhOf(c.option, QString::fromUtf8(c.term)), c.found);
    }
    const db::ResultTable t = searchTitles(db(), SearchOption::Title, "红楼梦研究", kAllTypes);
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.value(0, 0).toString(), "红楼梦研究");
    EXPECT_EQ(t.value(0, 4).toString(), "I207/3");
    EXPECT_EQ(t.value(0, 6).toString(), "300页");
}

TEST_P(CatalogueSearchTest, WildcardsQuotesAndTypes) {
    EXPECT_EQ(kzhOf(SearchOption::Title, "红%研"), QStringList{"2"});       // % is a wildcard
    EXPECT_EQ(kzhOf(SearchOption::Title, "红楼_"), (QStringList{"1", "2"}));  // so is _
    EXPECT_EQ(kzhOf(SearchOption::Title, "100%"), QStringList{"6"});
    EXPECT_EQ(kzhOf(SearchOption::Title, "'好'"), QStringList{"6"});         // a quote is text
    EXPECT_EQ(kzhOf(SearchOption::Title, "' or '1'='1"), QStringList{});
    // Every type, a title without one included; another type by its text.
    EXPECT_EQ(kzhOf(SearchOption::ClassNumber, "K"), (QStringList{"5", "6"}));
    EXPECT_EQ(kzhOf(SearchOption::ClassNumber, "I", "外文"), QStringList{"3"});
    EXPECT_EQ(kzhOf(SearchOption::ClassNumber, "K", "中文图书"), QStringList{"6"});
}

TEST_P(CatalogueSearchTest, TheIndexedSearchFindsTheRowsOfAPlainLike) {
    for (const char* term : {"红楼", "红楼梦", "楼梦研究", "Cha", "ao", "%", "_楼", "红%研", "'好'", "100%"})
        for (const auto& [option, column] : {std::pair{SearchOption::Title, "sm"}, std::pair{SearchOption::Author, "zzmc"}}) {
            SCOPED_TRACE(term);
            const db::ResultTable plain = db().select(
                QStringLiteral("select distinct a.kzh from sm a,scxx b where b.kzh=a.kzh and b.tmh<>'' and a.%1 like ? "
                               "order by a.kzh").arg(column),
                {"%" + QString::fromUtf8(term) + "%"});
            QStringList expected;
            for (int r = 0; r < plain.rowCount(); ++r) expected << plain.value(r, 0).toString();
            EXPECT_EQ(kzhOf(option, QString::fromUtf8(term)), expected);
        }
}

// The terms a terminal's sessions are made ready with find nothing, and each goes
// through its index as a reader's term does: the trigram index draws trigrams from
// the three characters (from characters it takes for none, such as noncharacters, it
// draws none, and such a term is looked up by reading the whole index).
TEST_P(CatalogueSearchTest, TheTermsASessionIsMadeReadyWithFindNothingThroughTheIndexes) {
    const QStringList terms = termsThatFindNothing();
    ASSERT_EQ(terms.size(), 3);
    for (const QString& term : terms)
        for (const SearchOption option : {SearchOption::Title, SearchOption::Author, SearchOption::Barcode}) {
            SCOPED_TRACE(term.toStdString());
            EXPECT_TRUE(kzhOf(option, term).isEmpty());
            EXPECT_EQ(countTitles(db(), option, term, kAllTypes), 0);
        }
    if (!isSqlite()) {
        EXPECT_GT(db().select("select cardinality(show_trgm(?))", {terms.last()}).value(0, 0).toInt(), 0);
    }
}

TEST_P(CatalogueSearchTest, CopiesLoansListsAndLengths) {
    const db::ResultTable copies = titleCopies(db(), "1");
    ASSERT_EQ(copies.rowCount(), 2);
    EXPECT_EQ(copies.value(1, 0).toString(), "0000002");
    EXPECT_EQ(copies.row(1).money("jg").toString(), "45.50");
    const db::ResultTable loan = copyLoan(db(), "0000002");
    ASSERT_EQ(loan.rowCount(), 1);
    EXPECT_EQ(loan.value(0, 1).toString(), "张三");
    EXPECT_EQ(copyLoan(db(), "0000001").rowCount(), 0);

    EXPECT_EQ(documentTypes(db()), std::nullopt);  // para without rows
    EXPECT_EQ(numberLength(db(), 1), 7);
    db().execute("insert into para (id,hmcd,wxlx) values (1,10,'中文图书'),(2,null,''),(3,null,null),(4,null,'外文图书')");
    EXPECT_EQ(documentTypes(db()), (QStringList{"中文图书", "外文图书"}));
    EXPECT_EQ(numberLength(db(), 1), 10);
    EXPECT_EQ(numberLength(db(), 2), 7);
    EXPECT_EQ(titleCountCaption(2), "检中[2]种");
    EXPECT_EQ(copyCountCaption(0), "共有[0]册");
}

TEST_P(CatalogueSearchTest, AWriteThroughTheSearchConnectionIsRefused) {
    // The staff's login, opened as the search opens it.
    auto reading = db::Database::openReadOnly(testDatabase().connectionString());
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->scalar("select count(*) from sm").toInt(), 6);
    EXPECT_EQ(searchTitles(*reading, SearchOption::Title, "红楼", kAllTypes).rowCount(), 2);
    EXPECT_THROW(reading->execute("update sm set sm='x'"), db::DbError);
    EXPECT_THROW(reading->execute("delete from lt"), db::DbError);
    if (!isSqlite()) {
        // A terminal's own login in the search role cannot write even in a
        // transaction it declares read-write.
        // Named after the test's library, so that copies of the tests on one server
        // never make it a member of another library's terminals' role.
        const QString login = testDatabase().connectionString().database + QStringLiteral("_opac");
        struct DropLogin {
            db::Database& admin;
            QString name;
            ~DropLogin() {
                try {
                    admin.execute(QStringLiteral("drop owned by \"%1\"").arg(name));
                    admin.execute(QStringLiteral("drop role if exists \"%1\"").arg(name));
                } catch (const db::DbError&) {
                }
            }
        } dropLogin{administrator(), login};
        administrator().execute(QStringLiteral("create role \"%1\" login password 'opac'").arg(login));
        const QString terminals = db::terminalsRole(db());
        // A database made before the role: the upgrade step grants it reading.
        db().execute(QStringLiteral("revoke select on all tables in schema public from \"%1\"").arg(terminals));
        db::grantSearchRole(db());
        administrator().execute(QStringLiteral("grant \"%1\" to \"%2\"").arg(terminals, login));
        db::ConnectionString cs = testDatabase().connectionString();
        cs.user = login;
        cs.password = "opac";
        QString error;
        auto terminal = db::Database::open(cs, &error);
        ASSERT_TRUE(terminal) << error.toStdString();
        EXPECT_EQ(terminal->scalar("select count(*) from lt").toInt(), 1);
        EXPECT_THROW(terminal->execute("update sm set sm='x'"), db::DbError);
        EXPECT_THROW(terminal->execute("insert into log (czy) values ('x')"), db::DbError);
    }
    EXPECT_EQ(db().scalar("select count(*) from sm where sm='x'").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from lt").toInt(), 1);
}

// The terminals' login the server utility makes: the server refuses every kind
// of write on it, even after the session lifts its read-only setting; the staff's
// login, read-only by its session only, is not accepted for a terminal.
TEST_P(CatalogueSearchTest, TheTerminalsLoginCannotWriteEvenAfterLiftingReadOnly) {
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath("connect.conf");
    ASSERT_TRUE(settings::writeValues({{"server", "db.example.org"}, {"user", "staff"}, {"pass", "s"}}, settingsFile));
    // Opened read-only, as the search opens it, with the given login (or with
    // transactions that may write, as another client would).
    const auto openAs = [this](const QString& user, const QString& password, bool readOnly = true) {
        db::ConnectionString cs = testDatabase().connectionString();
        if (!isSqlite()) {
            cs.user = user;
            cs.password = password;
        }
        return readOnly ? db::Database::openReadOnly(cs) : db::Database::open(cs);
    };
    const db::ConnectionString staff = testDatabase().connectionString();
    if (isSqlite()) {
        EXPECT_THROW(db::createSearchLogin(db(), "x_terminal"), db::DbError);
        auto reading = openAs({}, {});
        ASSERT_TRUE(reading);
        EXPECT_TRUE(serverRefusesWrites(*reading));
        return;
    }
    {
        auto staffReading = openAs(staff.user, staff.password);
        ASSERT_TRUE(staffReading);
        EXPECT_FALSE(serverRefusesWrites(*staffReading));
        const QString problem = searchLoginProblem(*staffReading, settings::Settings::read(settingsFile));
        EXPECT_TRUE(problem.startsWith(QStringLiteral("配置中没有检索账号：图书检索工具不能用可以修改数据的工作人员账号[staff]")))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("searchuser"))) << problem.toStdString();
    }

    const db::SearchLogin login = db::createSearchLogin(administrator(), db::searchLoginName(staff.database));
    EXPECT_EQ(login.name, staff.database + "_terminal");
    EXPECT_GE(login.password.size(), 20);
    // The database keeps no password of it.
    EXPECT_EQ(db().scalar("select count(*) from folium_info where value like ?", {"%" + login.password + "%"}).toInt(), 0);

    auto terminal = openAs(login.name, login.password);
    ASSERT_TRUE(terminal);
    EXPECT_TRUE(serverRefusesWrites(*terminal));
    EXPECT_TRUE(searchLoginProblem(*terminal, settings::Settings::read(settingsFile)).isEmpty());
    EXPECT_EQ(searchTitles(*terminal, SearchOption::Title, "红楼", kAllTypes).rowCount(), 2);

    // Lifted by a statement, read-only again by the search's own doing at the next one;
    // a session of the login's own that may write is refused the writes all the same.
    terminal->execute("set session characteristics as transaction read write");
    EXPECT_EQ(terminal->scalar("show transaction_read_only").toString(), "on");
    terminal = openAs(login.name, login.password, false);
    ASSERT_TRUE(terminal);
    terminal->execute("set session characteristics as transaction read write");
    EXPECT_EQ(terminal->scalar("show transaction_read_only").toString(), "off");
    const char* writes[] = {
        "insert into log (czy) values ('x')",
        "update sm set sm='x'",
        "update \"user\" set yhmm=''",
        "delete from lt",
        "truncate table scxx",
        "drop table reader",
        "create table opac_own (a int)",
        "alter table sm add column x int",
        "create schema opac_schema",
    };
    for (const char* write : writes) EXPECT_THROW(terminal->execute(QString::fromLatin1(write)), db::DbError) << write;
    EXPECT_EQ(db().scalar("select count(*) from lt").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from scxx").toInt(), 7);
    EXPECT_EQ(db().scalar("select count(*) from sm where sm='x'").toInt(), 0);
    terminal.reset();

    // Made again, the login gets a new password in place of the old one.
    const db::SearchLogin again = db::createSearchLogin(administrator(), login.name);
    EXPECT_EQ(again.name, login.name);
    EXPECT_NE(again.password, login.password);
    EXPECT_TRUE(openAs(again.name, again.password));
    administrator().execute(QStringLiteral("drop role ") + login.name);
}

TEST(SearchConnection, TheReadOnlyLoginOfTheSettingsComesFirst) {
    QTemporaryDir dir;
    const QString path = dir.filePath("connect.conf");
    ASSERT_TRUE(settings::writeValues({{"server", " db.example.org:5433 "}, {"user", "staff"}, {"pass", "s"}}, path));
    db::ConnectionString cs = searchConnection(settings::Settings::read(path));
    EXPECT_EQ(cs.host, "db.example.org");
    EXPECT_EQ(cs.port, 5433);
    EXPECT_EQ(cs.user, "staff");
    ASSERT_TRUE(settings::writeValues({{"searchuser", "opac"}, {"searchpass", "p"}}, path));
    cs = searchConnection(settings::Settings::read(path));
    EXPECT_EQ(cs.user, "opac");
    EXPECT_EQ(cs.password, "p");
}

// The keys of the titles with a barcoded copy whose column holds the pattern, by a
// plain like, and how many they are by a plain count.
QStringList plainKeys(db::Database& db, const QString& column, const QString& pattern) {
    const db::ResultTable t = db.select(
        QStringLiteral("select distinct a.kzh from sm a,scxx b where b.kzh=a.kzh and b.tmh<>'' and a.%1 like ? order by a.kzh")
            .arg(column),
        {pattern});
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) out << t.value(r, 0).toString();
    return out;
}
int plainCount(db::Database& db, const QString& column, const QString& pattern) {
    return db.scalar(QStringLiteral("select count(distinct a.kzh) from sm a,scxx b where b.kzh=a.kzh and b.tmh<>'' "
                                    "and a.%1 like ?").arg(column),
                     {pattern})
        .toInt();
}

TEST_P(CatalogueSearchTest, AWholeIsbnFindsEveryTitleWhoseIsbnHoldsIt) {
    db().execute("insert into sm (kzh,sm,isbn,lx) values"
                 "('11','十三位','978-7-223-00123-3','中文图书'),('12','十位','7-223-00123-3','中文图书'),"
                 "('13','精装','7-223-00123-3 (精装)','中文图书'),('14','两个','7-5000-0001-9; 7-223-00123-3','中文图书'),"
                 "('15','校验位不同','7-223-00123-4','中文图书'),('16','无连字符','9787223001233','中文图书'),"
                 "('17','无副本','7-223-00123-3','中文图书')");
    db().execute("insert into scxx (tmh,kzh,zt) values ('0000011','11','馆藏'),('0000012','12','馆藏'),"
                 "('0000013','13','馆藏'),('0000014','14','馆藏'),('0000015','15','馆藏'),('0000016','16','馆藏')");
    const struct {
        const char* isbn;
        QStringList found;
    } cases[] = {
        {"7-223-00123-3", {"11", "12", "13", "14"}},
        {"978-7-223-00123-3", {"11"}},
        {"7223001233", {"16"}},
        {"7-5000-0001-9", {"14"}},
        {"7 223 00123 3", {}},
        {"7-2-2-3-0-0-1-2-3-3", {}},  // no run of digits to go by
    };
    for (const auto& c : cases) {
        const QString term = QString::fromUtf8(c.isbn);
        SCOPED_TRACE(c.isbn);
        EXPECT_EQ(kzhOf(SearchOption::Isbn, term), c.found);
        EXPECT_EQ(kzhOf(SearchOption::Isbn, term), plainKeys(db(), "isbn", "%" + term + "%"));
        const db::ResultTable first = searchTitlePage(db(), SearchOption::Isbn, term, kAllTypes, {}, 2);
        EXPECT_EQ(first.rowCount(), qMin(2, int(c.found.size())));
        EXPECT_EQ(countTitles(db(), SearchOption::Isbn, term, kAllTypes), c.found.size());
    }
}

// The window's list read as it reads it (a first page, then the count and the rest
// behind it): the pages together are the whole list of a plain statement, the count
// that statement's count.
TEST_P(CatalogueSearchTest, ThePagesTogetherAreTheWholeListAndTheCountThePlainCount) {
    {
        db::Transaction tx(db());
        for (int n = 100; n < 260; ++n) {
            db().execute("insert into sm (kzh,sm,zzmc,cbs,flh,isbn,lx) values (?,?,?,?,?,?,'中文图书')",
                         {QString::number(n), n % 3 ? QStringLiteral("中国历史第%1册").arg(n) : QStringLiteral("文学%1").arg(n),
                          n % 4 ? QStringLiteral("蔡%1").arg(n % 7) : QStringLiteral("王"),
                          n % 5 ? QStringLiteral("中华书局") : QStringLiteral("出版社"),
                          n % 2 ? QStringLiteral("K8%1").arg(n % 10) : QStringLiteral("I2"),
                          QStringLiteral("978-7-101-%1-3").arg(n % 9 ? n : 100, 5, 10, QLatin1Char('0'))});
            // Every seventh title without a copy.
            if (n % 7)
                db().execute("insert into scxx (tmh,kzh,zt) values (?,?,'馆藏')",
                             {QStringLiteral("1%1").arg(n, 6, 10, QLatin1Char('0')), QString::number(n)});
        }
        tx.commit();
    }
    db::PagedRows rows(db());
    rows.setLaterPage(30);
    int counted = -1;
    QObject::connect(&rows, &db::PagedRows::counted, [&](int n) { counted = n; });
    QObject::connect(&rows, &db::PagedRows::failed, [](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const struct {
        SearchOption option;
        const char* column;
        const char* term;
    } cases[] = {
        {SearchOption::Title, "sm", "历史"},       {SearchOption::Publisher, "cbs", "书局"},
        {SearchOption::Author, "zzmc", "蔡"},      {SearchOption::Title, "sm", "册"},
        {SearchOption::ClassNumber, "flh", "K8"},  {SearchOption::Isbn, "isbn", "7-101-00100-3"},
        {SearchOption::Title, "sm", "文学1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        const QString term = QString::fromUtf8(c.term);
        counted = -1;
        rows.start(titleSearch(db().kind(), c.option, term, kAllTypes));
        QElapsedTimer t;
        t.start();
        while ((!rows.complete() || counted < 0) && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(rows.complete());
        QStringList keys;
        for (int r = 0; r < rows.rows().rowCount(); ++r) keys << rows.rows().value(r, 5).toString();
        const QString pattern = "%" + term + "%";
        EXPECT_EQ(keys, plainKeys(db(), c.column, pattern));
        EXPECT_EQ(counted, plainCount(db(), c.column, pattern));
        EXPECT_GT(keys.size(), 0);
    }
}

// The search's later pages after the library was replaced under the terminal (its
// sessions ended, another library restored under the library's name, as a restore
// swaps its working copy in, both its staff login's) while its first screen was
// shown: the list's connections, opened before or only now, refuse what they find
// in Chinese, and nothing of the other library is shown.
TEST(SearchConnection, LaterPagesAfterTheLibraryWasReplacedAreRefused) {
    db::testing::OwnServer server;
    ASSERT_EQ(server.error(), QString());
    QString error;
    auto admin = db::Database::open(server.connectionString(), &error);
    ASSERT_TRUE(admin) << error.toStdString();
    // The other library, made where a restore of the library makes its working copy.
    const QString other = QStringLiteral("library_restoring"), replaced = QStringLiteral("library_replaced");
    for (const QString& name : {QStringLiteral("library"), other}) {
        const bool own = name == QLatin1String("library");
        ASSERT_EQ(server.createLibrary(name, own ? QString() : QStringLiteral("library")), QString());
        db::ConnectionString asOwner = server.connectionString(QStringLiteral("library"));
        asOwner.database = name;
        auto library = db::Database::open(asOwner, &error);
        ASSERT_TRUE(library) << error.toStdString();
        db::Transaction tx(*library);
        // 80 titles of the library's, 70 of the other's.
        const QString whose = own ? QStringLiteral("library") : QStringLiteral("other");
        for (int n = 100; n < (own ? 180 : 170); ++n) {
            library->execute("insert into sm (kzh,sm,lx) values (?,?,'中文图书')",
                             {QString::number(n), QStringLiteral("%1历史%2").arg(whose).arg(n)});
            library->execute("insert into scxx (tmh,kzh,zt) values (?,?,'馆藏')",
                             {QStringLiteral("1%1").arg(n, 6, 10, QLatin1Char('0')), QString::number(n)});
        }
        tx.commit();
    }
    const db::ConnectionString cs = server.connectionString(QStringLiteral("library"));
    const auto endSessions = [&](const QString& database) {
        const QString others = QStringLiteral("from pg_stat_activity where datname = ? and pid <> pg_backend_pid()");
        admin->scalar(QStringLiteral("select count(pg_catalog.pg_terminate_backend(pid)) ") + others, {database});
        QElapsedTimer clock;
        clock.start();
        while (admin->scalar(QStringLiteral("select count(*) ") + others, {database}).toInt() > 0 && clock.elapsed() < 30000)
            QThread::msleep(20);
    };
    const auto rename = [&](const QString& from, const QString& to) {
        endSessions(from);
        admin->execute(QStringLiteral("alter database %1 rename to %2").arg(from, to));
    };

    // Until the list is whole or has failed.
    const auto settle = [](db::PagedRows& list, const QStringList& failures) {
        QElapsedTimer clock;
        clock.start();
        while (!list.complete() && failures.isEmpty() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    // The terminal's window: the program's first opening of the library.
    std::unique_ptr<db::Database> window = openSearchDatabase(cs, &error);
    ASSERT_TRUE(window) << error.toStdString();
    for (const bool openedAhead : {true, false}) {
        SCOPED_TRACE(openedAhead ? "the list's connections opened before" : "the list's connections opened after");
        // Its session, ended with the library's last time, opened anew.
        ASSERT_TRUE(reopenSearchDatabase(*window, &error)) << error.toStdString();
        db::PagedRows titles(*window);
        // As the search window's list: on the search's connections of its own only.
        titles.setOpener([cs](QString* why) { return openSearchDatabaseAnew(cs, why); });
        titles.keepStatementsOffThisThread();
        titles.setLaterPage(10);
        QStringList failures;
        QObject::connect(&titles, &db::PagedRows::failed, [&](const QString& m) { failures << m; });
        if (openedAhead) {
            // Read once whole, so that both are open and held.
            titles.start(titleSearch(window->kind(), SearchOption::Title, QStringLiteral("历史"), kAllTypes));
            settle(titles, failures);
            ASSERT_EQ(titles.rows().rowCount(), 80) << failures.join('|').toStdString();
        }
        // The first screen, read on the window's own connection before the replacement.
        const db::ResultTable first =
            searchTitlePage(*window, SearchOption::Title, QStringLiteral("历史"), kAllTypes, {}, db::PagedRows::kFirstPage);
        ASSERT_EQ(first.rowCount(), db::PagedRows::kFirstPage);
        rename(QStringLiteral("library"), replaced);
        rename(other, QStringLiteral("library"));

        titles.takeFirstPage(titles.startBehind(titleSearch(window->kind(), SearchOption::Title, QStringLiteral("历史"), kAllTypes)),
                             first);
        settle(titles, failures);
        ASSERT_FALSE(failures.isEmpty());
        EXPECT_EQ(failures.first(), db::libraryReplacedMessage(cs));
        EXPECT_EQ(titles.rows().rowCount(), db::PagedRows::kFirstPage);
        for (int r = 0; r < titles.rows().rowCount(); ++r)
            EXPECT_TRUE(titles.rows().value(r, 0).toString().startsWith(QLatin1String("library"))) << r;
        EXPECT_EQ(titles.count(), -1);
        if (!openedAhead) {
            // The window's own session, ended by the rename, opened anew: one text for
            // a reader, not the staff's and the server's away at once.
            try {
                openSessionAnew(*window);
                ADD_FAILURE() << "opened anew onto another library";
            } catch (const ServerUnreachable& e) {
                EXPECT_EQ(e.message(), libraryReplacedForReaders());
            }
        }

        rename(QStringLiteral("library"), other);
        rename(replaced, QStringLiteral("library"));
    }
}

FOLIUM_DB_TEST_BACKENDS(CatalogueSearchTest);

}  // namespace
}  // namespace folium::search
