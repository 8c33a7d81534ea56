// The data-management windows: backup and restore, system initialisation and
// the catalogue maintenance tool, driven as an administrator would.

#include "qiro_fixture.h"

#include "admin/qiro/frm_dbwh.h"
#include "admin/qiro/frm_sqm.h"
#include "admin/qiro/frm_xtcsh.h"
#include "admin/qiro/frm_xtwh_main.h"
#include "admin/qiro/mdi_main.h"

#include "common/backup/backup.h"
#include "common/db/dialect.h"
#include "common/db/connection/program_tag.h"
#include "common/backup/working_copies.h"
#include "common/db/guard/whole_catalogue_lock.h"
#include "common/db/testing/ended_guard.h"
#include "common/dialogs/testing/window_watch.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

// The code typed wherever a window asks for the maintenance code. frm_sqm accepts it as the
// current code, and frm_xtcsh accepts it until a new code is set. The tests compare against it
// exactly, so a copy with a leading space is a different, refused input.
const char kCode[] = "486029318465";

// The fixture shared by the maintenance window tests, instantiated once per database backend at
// the end of the file. `dir` is a temporary directory for backup files, removed with the fixture.
class MaintenanceWindowsTest : public QiroTest {
protected:
    // Returns the `bz` of the log row that sorts last by `bz`. The test that uses it first checks
    // that the log holds a single row, so this is that row's remark.
    QString lastRemark() { return db().scalar("select bz from log order by bz desc").toString(); }
    // Puts one row in each of sm, scxx, reader, fk, lt, qkml, tsyj and log. The copy, loan,
    // reservation and fee rows all name copy 0000001 and reader R001, and the copy names record 1.
    // Tests can then count per table to see which tables an initialisation step emptied and which
    // it kept.
    void someWorkingData() {
        db().execute("insert into sm (kzh, sm, zch) values (?, ?, ?)", {"1", "红楼梦", "7"});
        db().execute("insert into scxx (tmh, kzh) values (?, ?)", {"0000001", "1"});
        db().execute("insert into reader (dzzh, dzxm) values (?, ?)", {"R001", "张三"});
        db().execute("insert into fk (tmh, dzzh) values (?, ?)", {"0000001", "R001"});
        db().execute("insert into lt (tmh, dzzh) values (?, ?)", {"0000001", "R001"});
        db().execute("insert into qkml (bkmc) values (?)", {"读者"});
        db().execute("insert into tsyj (dzzh, tmh) values (?, ?)", {"R001", "0000001"});
        db().execute("insert into log (czy, cz, xt, bz) values (?, ?, ?, ?)", {"王", "进入", "系统管理", ""});
    }
    QTemporaryDir dir;
};

// A restore is the server's administrator's: the window runs on its connection,
// whose session, opened anew after the restore, keeps the catalogue alone (the
// library's tables named with their schema).
class RestoreWindowTest : public MaintenanceWindowsTest {
protected:
    // Makes the fixture connect as the server's administrator, so the restore window works on that
    // connection and not the library owner's.
    bool playsAdministrator() const override { return true; }
    // The library's owner's connection, which does the staff's work (PostgreSQL).
    std::unique_ptr<db::Database> staff() {
        // Starts from the test connection and swaps in the owner of the current database, read
        // from `pg_database.datdba`. This query only exists on PostgreSQL, and the only caller
        // uses it only when the backend is not SQLite.
        db::ConnectionString cs = testDatabase().connectionString();
        cs.user = db().scalar(QStringLiteral("select cast(pg_get_userbyid(datdba) as text) from pg_database "
                                             "where datname = current_database()"))
                      .toString();
        cs.password = db::testing::ownerLoginPassword();
        return db::Database::open(cs);
    }
    // `sql` with its tables' schema, which an embedded library has not.
    QString named(const char* sql) const {
        QString statement = QString::fromUtf8(sql);
        // On SQLite the schema prefix is stripped. For example, "delete from public.reader"
        // becomes "delete from reader". `statement` is a local copy, so the in-place `remove`
        // leaves `sql` untouched.
        return isSqlite() ? statement.remove(QStringLiteral("public.")) : statement;
    }
};

TEST_P(MaintenanceWindowsTest, TheMenuSetsCaptionAndOptionAfterLoading) {
    QiroSession session;
    session.operatorName = QStringLiteral("王管理");
    MDI_main main(session, db());
    // All five data-management entries must be enabled for an operator who is logged in.
    for (const char* name : {"sjbf", "sjhf", "xtwh", "csh", "sqm"}) EXPECT_TRUE(main.entry(name)->isEnabled()) << name;
    // Each expected string is the modal's objectName, its window title and, for frm_dbwh only, the
    // mode: restore when Option2 is checked, backup otherwise. The mode shows that 数据备份 and 数据恢复
    // open the same window class in different modes.
    const QList<std::pair<QString, QString>> opens = {{"sjbf", "frm_dbwh|数据备份|backup"},
                                                      {"sjhf", "frm_dbwh|数据恢复|restore"},
                                                      {"xtwh", "frm_XtwhMain|Kavio图书文献综合管理系统|"},
                                                      {"csh", "frm_xtcsh|系统初始化|"},
                                                      {"sqm", "frm_sqm|修改维护授权码|"}};
    for (const auto& [entry, expected] : opens) {
        // Triggers the entry and describes the modal it opens, so the check runs while the window
        // is up and not after it closes.
        const QString opened = ui::testing::modalOpenedBy(
            [&] { main.entry(entry)->trigger(); },
            [](QWidget& modal) -> QString {
                QString seen = modal.objectName() + '|' + modal.windowTitle() + '|';
                if (auto* w = qobject_cast<frm_dbwh*>(&modal)) seen += w->Option2->isChecked() ? "restore" : "backup";
                return seen;
            });
        EXPECT_EQ(opened, expected) << entry.toStdString();
    }
}

TEST_P(MaintenanceWindowsTest, BrowseProposesANameAndBlankPathsAreRefused) {
    // Pins the test clock, because Browse derives the proposed backup file name from the current
    // time.
    clock.set(QDateTime(QDate(2005, 3, 8), QTime(14, 7, 9)));
    frm_dbwh window(db());
    window.openAs(QStringLiteral("数据备份"), false);
    photograph(window, QStringLiteral("frm_dbwh"));
    // Queues the answer for the next file dialog. Only one answer is queued, so the second Browse
    // below gets none.
    dialogs.answerFile(QStringLiteral("/srv/folium/a.bak"));
    window.Command1->click();
    const ui::Asked save = dialogs.asked().last();
    EXPECT_EQ(save.kind, ui::DialogKind::SaveFile);
    EXPECT_EQ(save.file.title, QStringLiteral("数据备份"));
    // The proposed name is the prefix, then the year with the month and day unpadded, then the
    // hour, minute and second with two digits each, then .bak.
    EXPECT_EQ(save.file.fileName, QStringLiteral("Folium200538140709.bak"));
    // The filter is in description|pattern pairs: backup files first, then all files.
    EXPECT_EQ(save.file.filter, QStringLiteral("数据文件(.bak)|*.bak|所有文件(*.*)|*.*"));
    EXPECT_EQ(window.Text1->text(), QStringLiteral("/srv/folium/a.bak"));

    window.Option2->setChecked(true);
    window.Command1->click();  // cancelled: the path stays
    // In restore mode Browse asks for a file to open, titled as the restore, and proposes no name.
    // It also keeps the earlier path when it is cancelled.
    EXPECT_EQ(dialogs.asked().last().kind, ui::DialogKind::OpenFile);
    EXPECT_EQ(dialogs.asked().last().file.title, QStringLiteral("数据恢复"));
    EXPECT_EQ(dialogs.asked().last().file.fileName, QString());
    EXPECT_EQ(window.Text1->text(), QStringLiteral("/srv/folium/a.bak"));

    // Both the empty and the spaces-only path are refused, so the path is trimmed before the
    // check.
    for (const char* blank : {"", "   "}) {
        window.Text1->setText(QString::fromLatin1(blank));
        window.Command2->click();
        EXPECT_EQ(dialogs.messages().last(), QStringLiteral("没有选择数据文件！"));
    }
    // The two errors are the only message dialogs, so the path check runs before the window asks
    // for any confirmation.
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Message).size(), 2);  // no question asked
}

TEST_P(RestoreWindowTest, BackupAndRestoreRoundTripAndTheConnectionWorksAfter) {
    // A reader is stored before the backup and deleted after it, so a successful restore is the
    // only way it can come back.
    db().execute(named("insert into public.reader (dzzh, dzxm) values (?, ?)"), {"R001", "张三"});
    const QString file = dir.filePath(QStringLiteral("folium.bak"));
    {
        frm_dbwh window(db());
        window.openAs(QStringLiteral("数据备份"), false);
        window.Text1->setText(file);
        window.Command2->click();
        EXPECT_EQ(dialogs.messages().last(), QStringLiteral("数据库操作成功！"));
        // After a successful operation the window ends its dialog as Accepted.
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    db().execute(named("delete from public.reader"));

    // Opened as 数据备份, switched to the restore: the option decides.
    frm_dbwh window(db());
    // Opened with the backup title, then switched to restore: Option2 alone decides which
    // operation Command2 runs.
    window.openAs(QStringLiteral("数据备份"), false);
    window.Option2->setChecked(true);
    window.Text1->setText(file);
    // Declining the confirmation must leave the library as it was, which the zero count below
    // checks.
    dialogs.answer(ui::Button::No);
    window.Command2->click();
    EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("您确定要恢复备份数据吗？"));
    EXPECT_EQ(dialogs.asked().last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(count(named("select count(*) from public.reader")), 0);

    if (!isSqlite()) {
        // Another program connected: refused before anything changes.
        auto other = testDatabase().openAnother();
        dialogs.answer(ui::Button::Yes);
        window.Command2->click();
        // Which workstation, program and login.
        EXPECT_EQ(dialogs.messages().last(), QStringLiteral("数据库操作错误：还有1个其它程序连接着数据库：127.0.0.1上的%1（登录账号[postgres]）。"
                                                            "请关闭其它客户端程序(包括本机主界面程序)重试!")
                                                 .arg(db::programTag().section(QLatin1Char(' '), 1, 1)));
        EXPECT_EQ(count(named("select count(*) from public.reader")), 0);
    }

    // Not a backup of ours: refused, the connection works on.
    const QString wrong = dir.filePath(QStringLiteral("wrong.bak"));
    // Writes a file that is not a backup, to check that the restore rejects it before touching the
    // library.
    QFile f(wrong);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a backup");
    f.close();
    window.Text1->setText(wrong);
    dialogs.answer(ui::Button::Yes);
    window.Command2->click();
    // The file is the cause: no advice to close the other programs.
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("数据库操作错误：文件[%1]不是本系统的数据库备份文件。").arg(wrong));
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
    // A failed restore must not end the dialog as Accepted: either the window is still shown or
    // its result is something else.
    EXPECT_TRUE(window.isVisible() || window.result() != QDialog::Accepted);
    EXPECT_EQ(count(named("select count(*) from public.reader")), 0);

    // Restores the real backup. Afterwards the same connection must work and read the restored
    // row.
    window.Text1->setText(file);
    dialogs.answer(ui::Button::Yes);
    window.Command2->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("数据库操作成功！"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(db().isConnected());
    EXPECT_EQ(db().scalar(named("select dzxm from public.reader where dzzh=?"), {"R001"}).toString(), QStringLiteral("张三"));
    // The staff write in it at once (a write's triggers find the library's tables on
    // the session's path, which the administrator's keeps on the catalogue).
    (isSqlite() ? db() : *staff()).execute(named("insert into public.reader (dzzh, dzxm) values (?, ?)"), {"R002", "李四"});
    // Two readers: R001 brought back by the restore and R002 written by the staff connection
    // straight after it.
    EXPECT_EQ(count(named("select count(*) from public.reader")), 2);
}

// A restore refused because a database the restore cannot tell as its own stands on
// the server under its working name: the window asks whether to drop it; 否 keeps
// it, 是 drops it (never the library) and the restore then goes through.
TEST_P(RestoreWindowTest, ARestoreKeptByAWorkingCopyOffersToDropIt) {
    // Working copies are databases on a server, which an embedded library does not have.
    if (isSqlite()) GTEST_SKIP() << "an embedded library has no working copies on a server";
    db().execute(named("insert into public.reader (dzzh, dzxm) values (?, ?)"), {"R001", "张三"});
    const QString file = dir.filePath(QStringLiteral("folium.bak"));
    QString error;
    // The backup is made directly through the backup module, because the window only matters for
    // the restore here.
    ASSERT_TRUE(backup::backupDatabase(db().connectionString(), file, &error)) << error.toStdString();
    db().execute(named("delete from public.reader"));

    // Connects to the server's `postgres` database, so databases can be created and dropped
    // without using the library's own connection.
    db::ConnectionString server = db().connectionString();
    server.database = QStringLiteral("postgres");
    auto master = db::Database::open(server, &error);
    ASSERT_TRUE(master) << error.toStdString();
    // `names.restoring` is the working name a restore uses on the server; `names.library` is the
    // library's database name. Creating a database under `names.restoring` beforehand stands in
    // the restore's way.
    const backup::WorkingNames names = backup::workingNames(*master, db().connectionString().database);
    // The name is quoted as an identifier because it is pasted into CREATE and DROP statements.
    const QString quoted = db::quotedAnyName(names.restoring);
    master->execute("create database " + quoted);
    // Drops the working copy when the test leaves this scope, even if an ASSERT returns early.
    // `with (force)` also drops it while sessions are still connected. Errors are swallowed so the
    // destructor never throws, for example when the window already dropped the copy.
    struct Drop {
        db::Database& master;
        QString quoted;
        ~Drop() {
            try {
                master.execute("drop database if exists " + quoted + " with (force)");
            } catch (const db::DbError&) {
            }
        }
    } drop{*master, quoted};
    // Counts the databases on the server that carry the working name: 1 while the copy stands, 0
    // once it is dropped.
    const auto copies = [&] { return count("select count(*) from pg_database where datname = ?", {names.restoring}); };

    frm_dbwh window(db());
    window.openAs(QStringLiteral("数据恢复"), true);
    window.Text1->setText(file);
    const QString question =
        QStringLiteral("数据库操作错误：服务器上已有数据库[%1]（可能是以前中断的恢复留下的），不能恢复数据库[%2]："
                       "请确认其中没有需要的数据后删除它，再恢复。\n现在删除服务器上的数据库[%1]吗？删除后其中的数据不能再找回。")
            .arg(names.restoring, names.library);
    dialogs.clear();
    // Answers are used in order: 是 to the restore confirmation, then 否 to the question about
    // dropping the copy.
    dialogs.answer(ui::Button::Yes);
    dialogs.answer(ui::Button::No);
    window.Command2->click();
    // Exactly two dialogs: the confirmation and the drop question. Answering 否 shows nothing more,
    // keeps the copy and leaves the connection open.
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked().last().text, question);
    EXPECT_EQ(dialogs.asked().last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(copies(), 1);
    EXPECT_TRUE(db().isConnected());

    dialogs.clear();
    // Both answers are 是. After the drop the window says the restore can go ahead now, but it does
    // not restore in the same click, as the zero reader count shows.
    dialogs.answer(ui::Button::Yes);
    dialogs.answer(ui::Button::Yes);
    window.Command2->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{"您确定要恢复备份数据吗？", question,
                                               QStringLiteral("已删除数据库[%1]，现在可以恢复了。").arg(names.restoring)}));
    EXPECT_EQ(copies(), 0);
    EXPECT_EQ(count(named("select count(*) from public.reader")), 0);

    dialogs.clear();
    // A fresh click needs only the confirmation, since the working name is now free, and the
    // restore brings R001 back.
    dialogs.answer(ui::Button::Yes);
    window.Command2->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("数据库操作成功！"));
    EXPECT_EQ(db().scalar(named("select dzxm from public.reader where dzzh=?"), {"R001"}).toString(), QStringLiteral("张三"));
}

// The administrator's own code: the old one first, the new one twice; from then
// on system initialisation asks for it and no longer for the code every
// installation starts with.
TEST_P(MaintenanceWindowsTest, TheAdministratorSetsANewCodeThatInitialisationAsksFor) {
    frm_sqm window(db());
    photograph(window, QStringLiteral("frm_sqm"));
    EXPECT_EQ(window.TxtOld->echoMode(), QLineEdit::Password);
    // Each refused case is a wrong input, the single message it must produce, and the field that
    // must take the focus so the operator can correct it.
    const struct {
        const char* old;
        const char* fresh;
        const char* repeated;
        const char* message;
        QLineEdit* focus;
    } refused[] = {
        {"123456789012", "新码2026ab", "新码2026ab", "原维护授权码错误！", window.TxtOld},
        {kCode, "12345", "12345", "新维护授权码至少要6个字符！", window.TxtNew},
        {kCode, "新码2026ab", "新码2026ac", "两次输入的新维护授权码不一致！", window.TxtRepeat},
    };
    for (const auto& c : refused) {
        window.TxtOld->setText(QString::fromUtf8(c.old));
        window.TxtNew->setText(QString::fromUtf8(c.fresh));
        window.TxtRepeat->setText(QString::fromUtf8(c.repeated));
        dialogs.clear();
        window.cmdOk->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::Critical);
        // Focus can only be observed when the window is active, so an inactive window passes the
        // focus part of the check.
        EXPECT_TRUE(c.focus->hasFocus() || !window.isActiveWindow()) << c.message;
        EXPECT_NE(window.result(), QDialog::Accepted);
    }
    window.TxtOld->setText(QString::fromLatin1(kCode));
    window.TxtNew->setText(QStringLiteral("新码2026ab"));
    window.TxtRepeat->setText(QStringLiteral("新码2026ab"));
    dialogs.clear();
    window.cmdOk->click();
    // The old code is right and the new one is long enough and typed twice the same, so the window
    // ends as Accepted.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("维护授权码已经修改，系统初始化和书目数据维护从此使用新的授权码。")});
    EXPECT_EQ(window.result(), QDialog::Accepted);

    someWorkingData();
    frm_xtcsh init(db(), QStringLiteral("王管理"));
    dialogs.clear();
    // After the change, the code every installation starts with is refused by initialisation, and
    // the single reader row survives.
    dialogs.answerInput(QString::fromLatin1(kCode));
    init.cmdStart->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("系统初始化密码错误，无法执行初始化操作！")});
    EXPECT_EQ(db().scalar("select count(*) from reader").toInt(), 1);
}

TEST_P(MaintenanceWindowsTest, AWrongEmptyOrCancelledCodeChangesNothing) {
    someWorkingData();
    frm_xtcsh window(db(), QStringLiteral("王管理"));
    photograph(window, QStringLiteral("frm_xtcsh"));
    // Four inputs are refused the same way: a wrong code, an empty one, the right code with a
    // leading space (so there is no trimming), and a cancelled prompt (the empty optional).
    for (const std::optional<QString>& typed :
         {std::optional<QString>(QStringLiteral("123456789012")), std::optional<QString>(QString()),
          std::optional<QString>(QStringLiteral(" 486029318465")), std::optional<QString>()}) {
        dialogs.answerInput(typed);
        window.cmdStart->click();
        EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("系统初始化密码错误，无法执行初始化操作！"));
        EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
        // After a refusal the start button keeps its label, so no run has begun.
        EXPECT_EQ(window.cmdStart->text(), QStringLiteral("初始化(&S)"));
    }
    const ui::Asked prompt = dialogs.asked(ui::DialogKind::Input).first();
    EXPECT_EQ(prompt.title, QStringLiteral("系统初始化"));
    // The prompt has the initialisation's title and no default text, so the code is never shown
    // ready to accept.
    EXPECT_EQ(prompt.defaultText, QString());
    // The copy and the single log row are untouched, so a refused code neither deletes nor logs
    // anything.
    EXPECT_EQ(count("select count(*) from scxx"), 1);
    EXPECT_EQ(count("select count(*) from log"), 1);

    // 清空书目库 warns each time it is chosen and starts nothing.
    window.Option2->setChecked(true);
    // Going back to Option1 and choosing Option2 again gives a second warning. The four code
    // errors are filtered out below, leaving the two warnings. The catalogue row remains.
    window.Option1->setChecked(true);
    window.Option2->setChecked(true);
    QStringList warnings = dialogs.messages();
    warnings.removeAll(QStringLiteral("系统初始化密码错误，无法执行初始化操作！"));
    EXPECT_EQ(warnings, QStringList(2, QStringLiteral("清空书目库将删除所有的编目记录！")));
    EXPECT_EQ(count("select count(*) from sm"), 1);
}

TEST_P(MaintenanceWindowsTest, InitialisationWaitsForAWholeCatalogueOperationElsewhere) {
    someWorkingData();
    auto other = testDatabase().openAnother();
    // Another connection holds the whole-catalogue lock under the catalogue maintenance name.
    // Initialisation must refuse rather than wait, reporting the busy message under its own name.
    auto held = std::make_unique<db::WholeCatalogueLock>(*other, QStringLiteral("编目维护"));
    frm_xtcsh window(db(), QStringLiteral("王管理"));
    dialogs.answerInput(QString::fromLatin1(kCode));
    window.cmdStart->click();
    EXPECT_EQ(dialogs.asked().last().text, db::WholeCatalogueBusy(QStringLiteral("系统初始化")).message());
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
    EXPECT_EQ(window.cmdStart->text(), QStringLiteral("初始化(&S)"));
    // The refusal leaves the window idle: the start button keeps its label and Close is enabled.
    EXPECT_TRUE(window.cmdClose->isEnabled());
    // All eight tables filled by someWorkingData keep their row, so nothing ran before the lock
    // was checked.
    for (const char* kept : {"sm", "scxx", "reader", "fk", "lt", "qkml", "tsyj", "log"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + kept), 1) << kept;

    // Once the other workstation is done, the same window runs.
    held.reset();
    // Once the lock is released, the same window accepts the code again and completes the run.
    dialogs.answerInput(QString::fromLatin1(kCode));
    window.cmdStart->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("系统初始化成功！"));
    EXPECT_EQ(count("select count(*) from scxx"), 0);
}

TEST_P(MaintenanceWindowsTest, ACancelAfterStepThreeKeepsTheRestAndRecordsTheStop) {
    someWorkingData();
    frm_xtcsh window(db(), QStringLiteral("王管理"));
    QList<int> steps;
    // At step 3 the window must be running: its start button reads 取消, Close is disabled and
    // `reject` is refused. Clicking the start button then cancels the run.
    QObject::connect(&window, &frm_xtcsh::stepDone, &window, [&](int step) {
        steps << step;
        if (step == 3) {
            EXPECT_EQ(window.cmdStart->text(), QStringLiteral("取消(&C)"));
            EXPECT_FALSE(window.cmdClose->isEnabled());
            window.reject();  // refused while running
            window.cmdStart->click();
        }
    });
    dialogs.answerInput(QString::fromLatin1(kCode));
    window.cmdStart->click();
    // No step after 3 runs once the cancel is taken.
    EXPECT_EQ(steps, (QList<int>{1, 2, 3}));
    // The loan and the reservation name the copy and the reader: they went with them.
    for (const char* gone : {"scxx", "reader", "fk", "lt", "tsyj"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + gone), 0) << gone;
    for (const char* kept : {"qkml", "sm"}) EXPECT_EQ(count(QStringLiteral("select count(*) from ") + kept), 1) << kept;
    // A cancel shows in the title, resets the button label and warns that part of the data may
    // already be deleted. It never reports success.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("用户取消初始化"));
    EXPECT_EQ(window.cmdStart->text(), QStringLiteral("初始化"));
    EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("用户取消了系统初始化操作，可能已有部分数据被删除!"));
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Exclamation);
    EXPECT_FALSE(dialogs.messages().contains(QStringLiteral("系统初始化成功！")));
    EXPECT_EQ(count("select count(*) from log"), 2);  // the earlier row stays: the log step never came
    // The cancel is logged as its own row: the run's start stamp in brackets, followed by the time
    // of the cancel.
    EXPECT_EQ(count("select count(*) from log where cz=? and xt=? and bz=?",
                    {QStringLiteral("操作"), QStringLiteral("系统管理"), QStringLiteral("[2026-3-10][9:30:00]系统初始化操作于[9:30:00]取消!")}),
              1);

    // Inert afterwards: nothing asked, nothing run.
    const int asked = dialogs.asked().size();
    // Once cancelled the window is inert: another click asks nothing and changes nothing, and
    // Close stays enabled.
    window.cmdStart->click();
    EXPECT_EQ(dialogs.asked().size(), asked);
    EXPECT_EQ(count("select count(*) from qkml"), 1);
    EXPECT_TRUE(window.cmdClose->isEnabled());
}

TEST_P(MaintenanceWindowsTest, AFullRunReadsTheOptionAtItsLastStep) {
    someWorkingData();
    frm_xtcsh window(db(), QStringLiteral("王管理"));
    QObject::connect(&window, &frm_xtcsh::stepDone, &window, [&](int step) {
        // By step 16 the earlier steps have already cleared `dzdw` in para. Switching to Option2
        // only now still empties sm, so the option is read after this step.
        if (step == 16) {
            EXPECT_EQ(count("select count(*) from para where dzdw is not null"), 0);
            window.Option2->setChecked(true);
        }
    });
    dialogs.answerInput(QString::fromLatin1(kCode));
    window.cmdStart->click();
    EXPECT_EQ(count("select count(*) from sm"), 0);
    EXPECT_EQ(count("select count(*) from scxx"), 0);
    // One log row remains: the earlier row is gone and the run's own record replaces it.
    const db::ResultTable log = db().select("select cz, xt, bz from log");
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.row(0).text(0), QStringLiteral("操作"));
    EXPECT_EQ(log.row(0).text(1), QStringLiteral("系统管理"));
    EXPECT_EQ(log.row(0).text(2), QStringLiteral("[2026-3-10][9:30:00]系统初始化!"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("系统初始化成功！"));
    EXPECT_EQ(window.cmdStart->text(), QStringLiteral("初始化"));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("系统初始化成功！"));

    // A new window runs again, keeping the records this time.
    db().execute("insert into sm (kzh, sm, zch) values (?, ?, ?)", {"1", "红楼梦", "7"});
    frm_xtcsh again(db(), QStringLiteral("王管理"));
    dialogs.answerInput(QString::fromLatin1(kCode));
    again.cmdStart->click();
    EXPECT_EQ(db().scalar("select zch from sm").toString(), QStringLiteral("0"));
}

TEST_P(MaintenanceWindowsTest, AFailedStepStopsTheRunAndIsLogged) {
    someWorkingData();
    // The subscribers' and issues' references go with the table on PostgreSQL.
    db().execute(isSqlite() ? "drop table qkml" : "drop table qkml cascade");
    // Dropping qkml makes the periodicals step fail. The tscc row shows whether any later step
    // ran.
    db().execute("insert into tscc (tmh, kzh) values (?, ?)", {"0000009", "1"});
    frm_xtcsh window(db(), QStringLiteral("王管理"));
    dialogs.answerInput(QString::fromLatin1(kCode));
    window.cmdStart->click();
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
    const QString why = dialogs.asked().last().text;
    EXPECT_FALSE(why.isEmpty());
    // A failed step leaves the window on that step's title with the button still reading 取消. The
    // error text is appended to the run's single log remark.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("正在初始化期刊数据，请耐心等待……"));
    EXPECT_EQ(window.cmdStart->text(), QStringLiteral("取消(&C)"));
    EXPECT_EQ(count("select count(*) from log"), 1);
    EXPECT_EQ(lastRemark(), QStringLiteral("[2026-3-10][9:30:00]系统初始化!") + why);
    EXPECT_EQ(count("select count(*) from tscc"), 1);  // later steps never ran
    EXPECT_EQ(count("select count(*) from sm"), 1);

    // The button then records the stop as a cancel.
    window.cmdStart->click();
    // The next click ends the stopped run as a cancel: the label resets, a second log row is
    // added, the cancel warning appears and Close is enabled again.
    EXPECT_EQ(window.cmdStart->text(), QStringLiteral("初始化"));
    EXPECT_EQ(count("select count(*) from log"), 2);
    EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("用户取消了系统初始化操作，可能已有部分数据被删除!"));
    EXPECT_TRUE(window.cmdClose->isEnabled());
}

TEST_P(MaintenanceWindowsTest, ClassPatternsOncePerOpening) {
    // Thirty para rows are enough for all 22 class patterns.
    keepParaRows(30);
    frm_XtwhMain window(db());
    photograph(window, QStringLiteral("frm_XtwhMain"));
    // Before anything runs, the counter reads zero records and no operation is shown.
    EXPECT_EQ(window.lblCount->text(), QStringLiteral("0条记录"));
    EXPECT_EQ(window.lblOperation->text(), QString());
    window.cmdFlh->click();
    // Once it has ended well no operation is under way: the outcome is the counter's.
    EXPECT_EQ(window.lblOperation->text(), QString());
    EXPECT_EQ(window.lblCount->text(), QStringLiteral("分类号维护成功!"));
    // The progress bar and the count of filled `flh1` columns both reach 22, one per class
    // pattern. No dialog is shown on success.
    EXPECT_EQ(window.ProgressBar1->value(), 22);
    // Class pattern maintenance runs once per opening: its button stays disabled afterwards, while
    // catalogue maintenance remains available.
    EXPECT_FALSE(window.cmdFlh->isEnabled());
    EXPECT_TRUE(window.cmdBm->isEnabled());
    EXPECT_EQ(count("select count(*) from para where flh1 is not null"), 22);
    EXPECT_TRUE(dialogs.asked().isEmpty());

    // With only ten rows, the 11th pattern has no row. The first ten are written, the error names
    // the missing row, and the button stays disabled.
    keepParaRows(10);
    frm_XtwhMain shortTable(db());
    shortTable.cmdFlh->click();
    EXPECT_EQ(dialogs.messages().last(),
              QStringLiteral("维护分类号错误：参数表只有10行，第11个分类号（K%）没有对应的行。"));
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
    EXPECT_EQ(shortTable.lblOperation->text(), QStringLiteral("分类号维护已停止"));
    EXPECT_FALSE(shortTable.cmdFlh->isEnabled());
    EXPECT_EQ(count("select count(*) from para where flh1 is not null"), 10);

    // With no para rows the run stops before writing anything, and the button stays enabled.
    db().execute("delete from para");
    frm_XtwhMain empty(db());
    empty.cmdFlh->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("分类号参数设置错误，请与售后服务人员联系!"));
    EXPECT_TRUE(empty.cmdFlh->isEnabled());
}

TEST_P(MaintenanceWindowsTest, CatalogueMaintenanceFillsTheGapAndFollowsWithTheCopies) {
    // Records 1, 2, 3, 5 and 7 have copies. Record 9 has none, so the run deletes it.
    for (const char* n : {"1", "2", "3", "5", "7"}) {
        db().execute("insert into sm (kzh, sm) values (?, ?)", {n, QStringLiteral("T") + n});
        db().execute("insert into scxx (tmh, kzh) values (?, ?)", {QStringLiteral("B") + n, n});
    }
    db().execute("insert into sm (kzh, sm) values (?, ?)", {"9", "无复本"});
    frm_XtwhMain window(db());
    QList<int> records;
    QStringList shown;  // the operation label at each record
    // Called once per record that is kept. Each time the label must show the run under way, and
    // `reject` must be refused.
    QObject::connect(&window, &frm_XtwhMain::recordDone, &window, [&](int k) {
        records << k;
        shown << window.lblOperation->text();
        window.reject();  // refused while running
    });
    window.cmdBm->click();
    // Five kept records are reported as 1 to 5.
    EXPECT_EQ(records, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(shown, QStringList(5, QStringLiteral("正在维护编目系统...")));
    // Ended well: no operation under way any more, the outcome the counter's.
    EXPECT_EQ(window.lblOperation->text(), QString());
    EXPECT_EQ(window.lblCount->text(), QStringLiteral("编目系统维护成功!"));
    EXPECT_FALSE(window.cmdBm->isEnabled());
    // The largest number, 7, moves into the gap at 4, and its copy follows. Record 5 keeps its
    // number.
    EXPECT_EQ(db().scalar("select kzh from sm where sm='T7'").toString(), QStringLiteral("4"));
    EXPECT_EQ(db().scalar("select kzh from scxx where tmh='B7'").toString(), QStringLiteral("4"));
    EXPECT_EQ(count("select count(*) from sm"), 5);
    EXPECT_TRUE(dialogs.asked().isEmpty());

    // Without copies every record is deleted, so the run finds no records, reports an error and
    // leaves its button enabled.
    db().execute("delete from scxx");
    frm_XtwhMain empty(db());
    empty.cmdBm->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("维护错误：无书目记录!"));
    EXPECT_EQ(count("select count(*) from sm"), 0);
    EXPECT_TRUE(empty.cmdBm->isEnabled());
}

// 编目维护 stopped midway (the session of its whole-catalogue lock ended by the
// administrator once record 1 was moved, so record 2's step is undone): it tells
// how far it got and what stays stored, each record whole, and its button is there
// again; the second run does the rest.
TEST_P(MaintenanceWindowsTest, CatalogueMaintenanceStoppedMidwaySaysWhatIsStoredAndRunsAgain) {
    // The skip reason is that on SQLite the lock lives in a file that lasts as long as the
    // program.
    if (isSqlite()) GTEST_SKIP() << "a lock file lasts as long as its program";
    // Walked as 9, 8, 1 (texts, largest first): 9 moves to 2, then 8 to 3; 无复本 goes.
    for (const char* n : {"1", "8", "9"}) {
        db().execute("insert into sm (kzh, sm) values (?, ?)", {n, QStringLiteral("T") + n});
        db().execute("insert into scxx (tmh, kzh) values (?, ?)", {QStringLiteral("B") + n, n});
    }
    // Record 5 has no copy and is deleted before any record is renumbered.
    db().execute("insert into sm (kzh, sm) values (?, ?)", {"5", "无复本"});
    frm_XtwhMain window(db());
    bool ended = false;  // in the first run only
    // `ended` makes the lock's session end only once, during the first run, right after record 1
    // is done. Exactly one session must be ended.
    QObject::connect(&window, &frm_XtwhMain::recordDone, &window, [&](int k) {
        if (k == 1 && !ended) {
            ended = true;
            ASSERT_EQ(db::testing::endWholeCatalogueLockSession(db()), 1);
        }
    });
    window.cmdBm->click();
    const QString lost = db::WholeCatalogueLost(QStringLiteral("编目系统维护")).message();
    // The message says 1 of 3 records is done, the record without a copy is deleted, each stored
    // record is complete and 2 are unchanged. It appends the lost-lock reason.
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("编目系统维护错误：停止时已维护1/3条记录。已经保存的：没有复本的1条书目记录已经删除；"
                                         "前1条记录已经维护完毕，每条都是完整的（换了控制号的记录，它的复本、剔除记录、"
                                         "图书类型和MARC记录的001字段都随它一起换了）。其余2条记录没有改动。"
                                         "再做一次编目系统维护，会接着维护其余的记录。\n停止的原因：") +
                          lost});
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
    EXPECT_EQ(window.lblOperation->text(), QStringLiteral("编目系统维护已停止"));
    // After the stop the counter shows the progress, and both the catalogue maintenance button and
    // Close are enabled again.
    EXPECT_EQ(window.lblCount->text(), QStringLiteral("1/3条记录"));
    EXPECT_TRUE(window.cmdBm->isEnabled());
    EXPECT_TRUE(window.cmdClose->isEnabled());
    // Record 9's copy keeps its new number 2. Record 8's step was undone, so its copy still has 8.
    EXPECT_EQ(db().scalar("select kzh from scxx where tmh='B9'").toString(), QStringLiteral("2"));
    EXPECT_EQ(db().scalar("select kzh from scxx where tmh='B8'").toString(), QStringLiteral("8"));
    EXPECT_EQ(count("select count(*) from sm where sm='无复本'"), 0);

    dialogs.clear();
    // The second run shows no message and finishes the rest: record 8 moves to 3 and record 9
    // stays at 2.
    window.cmdBm->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(window.lblCount->text(), QStringLiteral("编目系统维护成功!"));
    EXPECT_FALSE(window.cmdBm->isEnabled());
    EXPECT_EQ(db().scalar("select kzh from sm where sm='T8'").toString(), QStringLiteral("3"));
    EXPECT_EQ(db().scalar("select kzh from scxx where tmh='B8'").toString(), QStringLiteral("3"));
    EXPECT_EQ(db().scalar("select kzh from sm where sm='T9'").toString(), QStringLiteral("2"));
}

// Runs every test of each fixture on every database backend, which is what `isSqlite` switches on.
FOLIUM_DB_TEST_BACKENDS(MaintenanceWindowsTest);
FOLIUM_DB_TEST_BACKENDS(RestoreWindowTest);

}  // namespace
}  // namespace folium::qiro::testing
