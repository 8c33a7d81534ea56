// The Z39.50 server window: adding, changing and deleting servers, and the
// connection test against a Zebra server, YAZ's test server and a dead port.

#include "qiro_fixture.h"

#include "admin/qiro/frm_msrv.h"

#include "common/auth/scramble.h"
#include "common/db/guard/row_as_read.h"
#include "zoom/tests/server_process.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

// Drives frm_msrv, the window over the marc_server list. ServersWindowTest starts from an emptied
// table and covers input checks, add, change, cancel and delete, including deletes refused because
// an operator's mserver refers to the row or because another connection changed it.
// ServerTestButton builds a one-record Zebra database once per suite and starts zebrasrv and a YAZ
// ztest server. Each of its tests clicks cmdTest on a window over an unused SQLite file and
// returns the messages shown.
class ServersWindowTest : public QiroTest {
protected:
    void SetUp() override {
        QiroTest::SetUp();
        db().execute("delete from marc_server");
    }
    // The port is stored as text and the password through auth::User_jm, the same form the
    // window's own save writes.
    void addServer(const QString& name, quint16 port = 210) {
        QString password = QStringLiteral("pw");
        db().execute("insert into marc_server (mc,ip,port,sjk,usr,pass) values (?,?,?,?,?,?)",
                     {name, "127.0.0.1", QString::number(port), "Default", "", auth::User_jm(password)});
    }
    // Fills Text1 in order (name, host, port, database, user, password); a shorter list leaves the
    // later boxes as they are.
    static void type(frm_msrv& w, const QStringList& values) {
        for (int i = 0; i < values.size(); ++i) w.Text1[i]->setText(values[i]);
    }
    // Reads column 1 of each row and gives an empty string for rows without an item, such as the
    // blank row an empty list shows.
    static QStringList names(frm_msrv& w) {
        QStringList out;
        for (int r = 0; r < w.MSFlexGrid1->rowCount(); ++r)
            out << (w.MSFlexGrid1->item(r, 1) ? w.MSFlexGrid1->item(r, 1)->text() : QString());
        return out;
    }
};

TEST_P(ServersWindowTest, AnEmptyListThenANewServer) {
    frm_msrv w(db());
    w.Form_Load();
    // An empty table still gives one grid row, and saving from it fails the input check.
    EXPECT_EQ(w.MSFlexGrid1->rowCount(), 1);
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_FALSE(w.fraInput->isEnabled());
    w.cmdSave->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"录入错误；请更正!"});
    EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::Information);

    w.cmdAdd->click();
    EXPECT_TRUE(w.editing());
    EXPECT_EQ(w.cmdAdd->text(), QStringLiteral("取消(&C)"));
    for (QPushButton* b : {w.cmdModify, w.cmdDelete, w.cmdClose}) EXPECT_FALSE(b->isEnabled());
    type(w, {QStringLiteral(" 国家图书馆 "), "z3950.example", " ", "UCS01U", "", "secret"});
    w.cmdSave->click();  // a port of blanks
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(w.editing());
    EXPECT_EQ(count("select count(*) from marc_server"), 0);
    w.Text1[2]->setText("210");
    w.cmdSave->click();
    EXPECT_FALSE(w.editing());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    const db::ResultTable t = db().select("select mc, pass from marc_server");
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.row(0).text(0), QStringLiteral(" 国家图书馆 "));  // as typed
    QString plain = QStringLiteral("secret");
    EXPECT_EQ(t.row(0).text(1), auth::User_jm(plain));
    EXPECT_EQ(w.Text1[5]->text(), "secret");  // shown plain in the masked box
    EXPECT_EQ(w.Text1[5]->echoMode(), QLineEdit::Password);
    photograph(w, QStringLiteral("frm_msrv"));
}

TEST_P(ServersWindowTest, SavingSelectsTheLastRowAndDeletingTheFirst) {
    for (const char* n : {"a", "b", "c"}) addServer(QString::fromLatin1(n));
    frm_msrv w(db());
    w.Form_Load();
    EXPECT_EQ(names(w), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(w.Text1[0]->text(), "a");
    w.cmdModify->click();
    w.Text1[0]->setText("a2");
    w.cmdSave->click();
    EXPECT_EQ(names(w), (QStringList{"a2", "b", "c"}));
    // After a save the last row is current, so the boxes show c rather than the edited a2.
    EXPECT_EQ(w.currentRow(), 2);
    EXPECT_EQ(w.Text1[0]->text(), "c");

    // 取消 drops a pending new row.
    w.cmdAdd->click();
    type(w, {"d", "h", "1", "db"});
    // A second cmdAdd acts as cancel: the typed d is dropped and the boxes return to row c.
    w.cmdAdd->click();
    EXPECT_EQ(w.Text1[0]->text(), "c");
    EXPECT_EQ(count("select count(*) from marc_server"), 3);

    w.gridClick(1);
    // Answering No to the confirmation keeps the row; the next delete is answered Yes.
    dialogs.answer(ui::Button::No);
    w.cmdDelete->click();
    EXPECT_EQ(names(w).size(), 3);
    dialogs.answer(ui::Button::Yes);
    w.cmdDelete->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("记录删除后将不能被恢复，你确定要删除本记录吗？"));
    EXPECT_EQ(names(w), (QStringList{"a2", "c"}));
    EXPECT_EQ(w.currentRow(), 0);

    // An operator checking duplicates on "c" keeps it.
    db().execute("insert into [user] (yhxm, dlm, id, mserver) values (?, 'li', 9, 101)", {QStringLiteral("李")});
    w.gridClick(1);
    dialogs.answer(ui::Button::Yes);
    w.cmdDelete->click();
    // The refusal names the operator and the server, and the list stays unchanged.
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("操作员[李]正在使用服务器[c]进行异地查重，不能删除！"));
    EXPECT_EQ(names(w), (QStringList{"a2", "c"}));
    w.gridClick(0);
    dialogs.answer(ui::Button::Yes);
    // Deleting a2, above c, is allowed, and the operator's mserver changes from 101 to 100.
    w.cmdDelete->click();
    EXPECT_EQ(names(w), QStringList{"c"});
    EXPECT_EQ(count("select mserver from [user] where id=9"), 100);  // still "c"
}

// Two workstations: desk B changes the server desk A shows (in B's window); A's
// 删除 is refused with the shared message and the server stays as B saved it.
TEST_P(ServersWindowTest, DeletingAServerChangedAtAnotherDeskIsRefused) {
    for (const char* n : {"a", "b"}) addServer(QString::fromLatin1(n));
    frm_msrv a(db());
    a.Form_Load();
    // Desk B saves a change to server b through a second connection, so desk A's loaded copy of
    // that row no longer matches.
    auto deskB = testDatabase().openAnother();
    frm_msrv b(*deskB);
    b.Form_Load();
    b.gridClick(1);
    b.cmdModify->click();
    b.Text1[1]->setText("z3950.example");
    b.cmdSave->click();
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    a.gridClick(1);
    dialogs.answer(ui::Button::Yes);
    a.cmdDelete->click();
    EXPECT_EQ(dialogs.messages(),
              QStringList({QStringLiteral("记录删除后将不能被恢复，你确定要删除本记录吗？"), db::rowChangedMessage()}));
    EXPECT_EQ(deskB->scalar("select ip from marc_server where mc='b'").toString(), "z3950.example");
}

FOLIUM_DB_TEST_BACKENDS(ServersWindowTest);

// The connection test needs no database.
class ServerTestButton : public ::testing::Test {
protected:
    // An ASSERT in this void helper returns only from the helper, so the caller goes on after a
    // failed open.
    static void writeFile(const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Runs once for all ServerTestButton tests and records failures in error_ instead of
    // asserting, so each test's SetUp can fail with that text.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        const QDir dir(dir_->path());
        // The register, locks and temporary files all sit in the temporary directory, which is the
        // working directory for both zebraidx and zebrasrv.
        writeFile(dir.filePath("zebra.cfg"),
                  "profilePath: .:/usr/share/idzebra-2.0/tab\nattset: bib1.att\nrecordType: grs.marcxml.unimarc\n"
                  "register: register:20M\nlockDir: .\nkeyTmpDir: .\nsetTmpDir: .\nstoreData: 1\n");
        // 010$a is indexed as ISBN and 200$a as title, the two data fields the record fills.
        writeFile(dir.filePath("unimarc.abs"),
                  "name unimarc\nattset bib1.att\nmarc unimarc.mar\nesetname F @\nxpath disable\nall any\n"
                  "melm 010$a ISBN\nmelm 200$a title\n");
        writeFile(dir.filePath("unimarc.mar"),
                  "name unimarc\nreference UNIMARC\nlength-data-entry 4\nlength-starting 5\n");
        dir.mkdir("register");
        dir.mkdir("records");
        // One record, 010$a 7-5000-4568-9.
        const QByteArray data = QByteArray("0001\x1e") + "  \x1f" "a7-5000-4568-9\x1e" + "1 \x1f" "aBook\x1e";
        // Three 12-character directory entries plus the field terminator make 37 bytes, so base,
        // the data's offset after the 24-byte leader, is 61.
        const QByteArray directory = QByteArray("001000500000") + "010001800005" + "200000900023" + "\x1e";
        const int base = 24 + directory.size();
        // The leader's first five digits are the whole record length: base, plus the data, plus
        // the record terminator appended last.
        const QByteArray leader = QByteArray::number(base + data.size() + 1).rightJustified(5, '0') + "nam0 22" +
                                  QByteArray::number(base).rightJustified(5, '0') + "   450 ";
        writeFile(dir.filePath("records/one.iso"), leader + directory + data + "\x1d");
        const QString log = dir.filePath("zebra.log");
        // Both indexing steps log to zebra.log; a non-zero exit ends setup with only error_ set,
        // before any server starts.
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
        // The ztest server runs on its own port, and any error it reports becomes the suite's
        // error.
        ztest_ = new zoom::test::ZtestServer();
        if (!ztest_->error().isEmpty()) error_ = new QString(ztest_->error());
    }
    // Each pointer is deleted and then nulled, so a later run of the suite starts with nothing
    // set.
    static void TearDownTestSuite() {
        delete zebra_;
        delete ztest_;
        delete dir_;
        delete error_;
        zebra_ = nullptr;
        ztest_ = nullptr;
        dir_ = nullptr;
        error_ = nullptr;
    }
    void SetUp() override {
        // GTEST_FAIL returns from SetUp, so a failed suite setup fails each test before any window
        // is built.
        if (error_) GTEST_FAIL() << error_->toStdString();
        db::testing::ensureQtApplication();
        scope = std::make_unique<ui::DialogsScope>(dialogs);
    }
    void TearDown() override { scope.reset(); }

    // The window with the values typed (blanks around them, as a stored row
    // may hold them) and no database row behind them.
    QStringList test(quint16 port, const QString& name = QStringLiteral("本地")) {
        // The window needs a database to be built, but the connection test works from the typed
        // boxes, so an unused SQLite file serves.
        auto database = db::Database::open(db::ConnectionString::sqlite(dir_->filePath("unused.db")));
        frm_msrv w(*database);
        for (int i = 0; i < 6; ++i)
            w.Text1[i]->setText(QStringList{name, " 127.0.0.1 ", QString::number(port), "Default ", "", "pw"}[i]);
        w.cmdTest->click();
        return dialogs.messages();
    }

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> scope;
    static inline QTemporaryDir* dir_ = nullptr;
    static inline zoom::test::ServerProcess* zebra_ = nullptr;
    static inline zoom::test::ZtestServer* ztest_ = nullptr;
    static inline QString* error_ = nullptr;
    static inline quint16 zebraPort_ = 0;
};

TEST_F(ServerTestButton, AServerWithoutTheProbeRecordPasses) {
    // The success message keeps the blanks of the name inside the brackets and uses the
    // Information icon.
    EXPECT_EQ(test(zebraPort_, QStringLiteral(" 本地 ")), QStringList{"[ 本地 ]测试成功！"});
    EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::Information);
}

// ztest answers the probe search with hits, and in that case no message is shown at all.
TEST_F(ServerTestButton, HitsForTheProbeShowNothing) { EXPECT_TRUE(test(ztest_->port()).isEmpty()); }

TEST_F(ServerTestButton, ADeadPortIsReported) {
    const QStringList shown = test(zoom::test::freePort());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("联机测试错误："))) << shown[0].toStdString();
}

TEST_F(ServerTestButton, ABlankHostIsRefusedBeforeConnecting) {
    // With Text1[0] set to one blank, only the input-error message is shown.
    EXPECT_EQ(test(zebraPort_, QStringLiteral(" ")), QStringList{"录入错误；请更正!"});
}

}  // namespace
}  // namespace folium::qiro::testing
