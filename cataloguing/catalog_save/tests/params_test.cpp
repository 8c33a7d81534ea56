// The operator's cataloguing settings and the connection test; on SQLite and
// PostgreSQL, against a Zebra server, YAZ's test server and a dead port.

#include "cataloguing/catalog_save/cataloguing_params.h"
#include "cataloguing/editor/z39_client.h"

#include "common/db/guard/row_as_read.h"
#include "common/db/testing/test_database.h"
#include "zoom/tests/server_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::catsave {
namespace {

// Each test starts with operator row 4 and four servers whose name, host and database are padded
// with spaces. They are later read back as "服务器d", "host-d" and "db", which shows that loading
// trims them. The form's range 0000001..0000100 and its current 0000000 are seven digits, as
// barcodeLen 7 gives.
class ParamsTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db().execute("insert into [user] (yhxm,dlm,id) values ('王编目','wang',4)");
        for (const char* name : {"a", "b", "c", "d"})
            db().execute("insert into marc_server (mc,ip,port,sjk,usr,pass) values (?,?,?,?,?,?)",
                         {QStringLiteral(" 服务器%1 ").arg(name), QStringLiteral(" host-%1 ").arg(name), "210", " db ", "", ""});
        session.userId = 4;
        session.barcodeLen = 7;
        form.start = "0000001";
        form.end = "0000100";
        form.current = "0000000";
        form.maxRnt = "100";
        form.zRnt = "10";
    }
    QVariant user(const char* column) {
        // The column name is formatted into the query text, so only the fixed column names of
        // these tests go through here.
        return db().scalar(QStringLiteral("select %1 from [user] where id=4").arg(column));
    }
    // Stores the dialog as it stands over the choice as now stored (the dialog just opened).
    StoreResult store() {
        // Loading just before storing makes asRead equal to what is stored, so the store meets no
        // change made in between. AServerRemovedMeanwhileRefusesAChangedChoice sets asRead itself
        // to get one.
        form.asRead = LoadCataloguingParams(db(), 4);
        return StoreCataloguingParams(db(), session, form);
    }
    cat::CatalogueSession session;
    ParamsForm form;
};

TEST_P(ParamsTest, TheRangeIsCheckedAndStored) {
    // A current of 0000000, one below the start of 0000001, is accepted and becomes the session's
    // barcodeCur.
    StoreResult r = store();
    ASSERT_TRUE(r.stored());
    EXPECT_EQ(user("tmh1").toString(), "0000001");
    EXPECT_EQ(user("tmh3").toString(), "0000000");
    // Left as the dialog showed them (ticked, no server): stored as they were.
    EXPECT_TRUE(user("zdtm").isNull());
    EXPECT_TRUE(user("mserver").isNull());
    EXPECT_EQ(session.barcodeCur, "0000000");

    // With the start moved to 0000002, the current of 0000000 is two below it. This is refused
    // with the Current box, and tmh1 keeps 0000001, so nothing was written.
    form.start = "0000002";
    form.current = "0000000";
    r = store();
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(r.problem->message, QStringLiteral("当前条码号设置错误，请重新设置！"));
    EXPECT_EQ(r.problem->box, ParamBox::Current);
    EXPECT_EQ(user("tmh1").toString(), "0000001");

    // Unticked: the range is neither tested nor stored.
    form.autoBarcode = false;
    // An empty maxRnt is stored as 5. A zRnt of 2000 is taken, while 40000 is refused as a failure
    // without an icon.
    form.maxRnt = "";
    form.zRnt = "2000";
    ASSERT_TRUE(store().stored());
    EXPECT_EQ(user("tmh1").toString(), "0000001");
    // Unticked stores 0, where the first store left zdtm null.
    EXPECT_EQ(user("zdtm").toInt(), 0);
    EXPECT_EQ(user("maxrnt").toInt(), 5);
    EXPECT_EQ(user("zrnt").toInt(), 2000);

    form.zRnt = "40000";
    r = store();
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->icon, NoticeIcon::None);
}

TEST_P(ParamsTest, TheServerChoice) {
    // The test expects 103 to read back as ticked with position 3, which is the fourth server in
    // list order. ServerAt(4) finds nothing, since the four servers sit at 0..3.
    db().execute("update [user] set mserver=103 where id=4");
    const auto choice = DecodeMserver(LoadCataloguingParams(db(), 4).mserver);
    ASSERT_TRUE(choice);
    EXPECT_TRUE(choice->remote);
    EXPECT_EQ(ServerNames(db()).value(choice->position), QStringLiteral("服务器d"));
    const auto server = ServerAt(db(), choice->position);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->host, "host-d");
    EXPECT_EQ(server->database, "db");
    EXPECT_FALSE(ServerAt(db(), 4));

    // Unticked with the second server chosen: 1, and the host is emptied.
    session.z39 = *ServerAt(db(), 1);
    form.remote = false;
    form.serverIndex = 1;
    ASSERT_TRUE(store().stored());
    EXPECT_EQ(user("mserver").toInt(), 1);
    EXPECT_TRUE(session.z39.host.isEmpty());

    // Ticked without a server: refused, nothing stored.
    form.remote = true;
    form.serverIndex = -1;
    // The current is also changed to 0000005. tmh3 staying 0000000 shows that the refusal stored
    // no part of the form.
    form.current = "0000005";
    const StoreResult r = store();
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(r.problem->box, ParamBox::Server);
    EXPECT_EQ(user("mserver").toInt(), 1);
    EXPECT_EQ(user("tmh3").toString(), "0000000");
}

// The dialog shows the third server; meanwhile another workstation removes the
// first, which moves the operator's stored position. A choice the operator
// changed would name another server: nothing of the dialog is stored. A choice
// left as it was is not written: the stored position, moved with the list, stays.
TEST_P(ParamsTest, AServerRemovedMeanwhileRefusesAChangedChoice) {
    for (const bool changeServer : {true, false}) {
        SCOPED_TRACE(changeServer ? "server changed" : "server left");
        // Each pass puts back the row and an unpadded server list, so both passes start from
        // position 2, 服务器c. The choice as read is mserver 102. A changed choice is index 3 (服务器d
        // in the list the dialog showed); a choice left as it was is index 2.
        db().execute("update [user] set mserver=102, tmh1=null, zrnt=null where id=4");
        db().execute("delete from marc_server");
        for (const char* name : {"a", "b", "c", "d"})
            db().execute("insert into marc_server (mc,ip,port,sjk,usr,pass) values (?,?,?,?,?,?)",
                         {QStringLiteral("服务器%1").arg(name), QStringLiteral("host-%1").arg(name), "210", "db", "", ""});
        form.asRead = LoadCataloguingParams(db(), 4);
        form.remote = true;
        form.serverIndex = changeServer ? 3 : 2;
        form.zRnt = "20";
        // What the server list's removal writes (under the list's lock).
        db().execute("delete from marc_server where mc like '%a%'");
        // After 服务器a is gone, 服务器c is at position 1, so the row now says 101 while the dialog's
        // asRead still says 102.
        db().execute("update [user] set mserver=101 where id=4");

        const StoreResult r = StoreCataloguingParams(db(), session, form);
        if (!changeServer) {
            // The untouched choice is not rewritten, yet the other settings, such as zrnt 20,
            // still go in.
            ASSERT_TRUE(r.stored()) << r.failure->text.toStdString();
            EXPECT_EQ(user("mserver").toInt(), 101);  // still 服务器c
            EXPECT_EQ(user("zrnt").toInt(), 20);
            continue;
        }
        // The changed choice makes the whole store fail with rowChangedMessage. tmh1 stays null
        // and zrnt is not 20, either in the row or in the session.
        ASSERT_TRUE(r.failure);
        EXPECT_EQ(r.failure->text, db::rowChangedMessage());
        EXPECT_EQ(user("mserver").toInt(), 101);
        EXPECT_TRUE(user("tmh1").isNull());
        EXPECT_NE(user("zrnt").toInt(), 20);
        EXPECT_NE(session.zRnt, 20);

        // Read again, 服务器d is the third of the list: chosen there, it is stored.
        form.serverIndex = 2;
        ASSERT_TRUE(store().stored());
        EXPECT_EQ(user("mserver").toInt(), 102);
        EXPECT_EQ(user("zrnt").toInt(), 20);
        session.zRnt = 0;
    }
}

TEST_P(ParamsTest, LoadingWithoutTheOperatorsRowFails) {
    // Operator 99 has no row, so loading throws DbError instead of giving defaults.
    EXPECT_THROW(LoadCataloguingParams(db(), 99), db::DbError);
}

FOLIUM_DB_TEST_BACKENDS(ParamsTest);

// ---- the connection test ------------------------------------------------

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

class ConnectionTest : public ::testing::Test {
protected:
    // The Zebra index and server and the yaz-ztest server are started once for the whole suite in
    // a temporary directory. Any setup failure is kept in error_, and each test then fails with it
    // in SetUp.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        const QDir dir(dir_->path());
        // All paths are relative to the temporary directory, which is the working directory of
        // zebraidx and zebrasrv. unimarc.abs indexes 010$a as ISBN and 200$a as title.
        writeFile(dir.filePath("zebra.cfg"),
                  "profilePath: .:/usr/share/idzebra-2.0/tab\nattset: bib1.att\nrecordType: grs.marcxml.unimarc\n"
                  "register: register:20M\nlockDir: .\nkeyTmpDir: .\nsetTmpDir: .\nstoreData: 1\n");
        writeFile(dir.filePath("unimarc.abs"),
                  "name unimarc\nattset bib1.att\nmarc unimarc.mar\nesetname F @\nxpath disable\nall any\n"
                  "melm 010$a ISBN\nmelm 200$a title\n");
        writeFile(dir.filePath("unimarc.mar"),
                  "name unimarc\nreference UNIMARC\nlength-data-entry 4\nlength-starting 5\n");
        dir.mkdir("register");
        dir.mkdir("records");
        // One record, 010$a 7-5000-4568-9.
        const QByteArray data = QByteArray("0001\x1e") + "  \x1f" "a7-5000-4568-9\x1e" + "1 \x1f" "aBook\x1e";
        const QByteArray directory = QByteArray("001000500000") + "010001800005" + "200000900023" + "\x1e";
        const int base = 24 + directory.size();
        const QByteArray leader = QByteArray::number(base + data.size() + 1).rightJustified(5, '0') + "nam0 22" +
                                  QByteArray::number(base).rightJustified(5, '0') + "   450 ";
        writeFile(dir.filePath("records/one.iso"), leader + directory + data + "\x1d");
        const QString log = dir.filePath("zebra.log");
        // The index must be made with init and then filled from records/; both runs must end with
        // 0.
        if (zoom::test::runToEnd("zebraidx", {"-c", "zebra.cfg", "init"}, dir.path(), log) != 0 ||
            zoom::test::runToEnd("zebraidx", {"-c", "zebra.cfg", "update", "records"}, dir.path(), log) != 0) {
            error_ = new QString("zebraidx failed; see " + log);
            return;
        }
        zebraPort_ = zoom::test::freePort();
        zebra_ = new zoom::test::ServerProcess();
        QString error;
        if (!zebra_->start("zebrasrv", {"-c", "zebra.cfg", "-l", dir.filePath("zebrasrv.log"),
                                        QStringLiteral("tcp:127.0.0.1:%1").arg(zebraPort_)},
                           dir.path(), log, zebraPort_, &error)) {
            error_ = new QString(error);
            return;
        }
        ztestPort_ = zoom::test::freePort();
        ztest_ = new zoom::test::ServerProcess();
        if (!ztest_->start("yaz-ztest", {"-l", dir.filePath("ztest.log"), QStringLiteral("tcp:127.0.0.1:%1").arg(ztestPort_)},
                           dir.path(), dir.filePath("ztest.out"), ztestPort_, &error))
            error_ = new QString(error);
    }
    static void TearDownTestSuite() {
        // The servers are deleted before the directory they run in. The pointers are then reset so
        // that SetUpTestSuite starts from nothing if the suite runs again.
        delete zebra_;
        delete ztest_;
        delete dir_;
        delete error_;
        zebra_ = ztest_ = nullptr;
        dir_ = nullptr;
        error_ = nullptr;
    }
    void SetUp() override {
        // Failing here ends just this test, with the setup's message.
        if (error_) GTEST_FAIL() << error_->toStdString();
    }
    // The operator's server as the settings dialog chose it.
    static cat::CatalogueSession server(quint16 port) {
        cat::CatalogueSession s;
        s.z39.host = "127.0.0.1";
        s.z39.port = QString::number(port);
        // Both test servers are reached under the database name "Default".
        s.z39.database = "Default";
        s.z39.name = QStringLiteral("本地");
        return s;
    }
    static inline QTemporaryDir* dir_ = nullptr;
    static inline zoom::test::ServerProcess* zebra_ = nullptr;
    static inline zoom::test::ServerProcess* ztest_ = nullptr;
    static inline QString* error_ = nullptr;
    static inline quint16 zebraPort_ = 0, ztestPort_ = 0;
};

TEST_F(ConnectionTest, AnEmptyAnswerToTheProbeIsSuccess) {
    const auto r = editor::Z39Test(server(zebraPort_));
    EXPECT_TRUE(r.value) << r.message().toStdString();
    EXPECT_FALSE(r.hasNotice());
}

TEST_F(ConnectionTest, HitsForTheProbeAreAFailureWithoutMessage) {
    const auto r = editor::Z39Test(server(ztestPort_));
    EXPECT_FALSE(r.value);
    EXPECT_FALSE(r.hasNotice());
}

TEST_F(ConnectionTest, ADeadPortIsReported) {
    const auto r = editor::Z39Test(server(zoom::test::freePort()));
    EXPECT_FALSE(r.value);
    EXPECT_TRUE(r.message().startsWith(QStringLiteral("联机测试错误："))) << r.message().toStdString();
    // The prefix is seven characters long, so a longer message means some text follows it.
    EXPECT_GT(r.message().size(), 7);
}

}  // namespace
}  // namespace folium::catsave
