// The search window: searching, the details, copies and loan, the key filter of
// the barcode option and the class picker; on SQLite and PostgreSQL.

#include "search/tiqo/frm_yjts.h"
#include "search/tiqo/search_grid.h"
#include "cataloguing/forms/frm_fzfl.h"
#include "common/db/logins/login_names.h"
#include "common/widgets/rows_grid.h"

#include "common/db/terminal/search_role.h"
#include "common/forms/testing/settled_frame.h"
#include "common/forms/tests/forms_fixture.h"
#include "search/catalogue/search_connection.h"
#include "common/widgets/help_file.h"
#include "common/widgets/help_window.h"
#include "common/widgets/typed_search.h"
#include "common/db/search/testing/lists_at_rest.h"
#include "common/testing/wait_until.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTableWidget>
#include <QTextBrowser>

namespace folium::tiqo {
namespace {

class SearchWindowTest : public forms::testing::FormsDbTest {
protected:
    void SetUp() override {
        FormsDbTest::SetUp();
        db().execute("insert into para (id,hmcd,wxlx) values (1,7,'中文图书'),(2,8,'外文图书')");
        db().execute("insert into sm (kzh,sm,csm,zzmc,cbn,flh,zch,ym,lx) values"
                     "('1','红楼梦','古典文学丛书','曹雪芹','1982','I242','1','1600页','中文图书'),"
                     "('2','红楼梦研究',null,'俞平伯',null,'I207','3','300页','中文图书'),"
                     "('3','Red Chamber','Classics','Cao','2001','I242','2','900p','外文图书')");
        db().execute("insert into scxx (tmh,kzh,zt,cz,jg,tj,jc) values"
                     "('0000001','1','馆藏','一楼',4550,9000,null),('0000002','1','借出','二楼',4550,9000,'下'),"
                     "('0000003','2','馆藏','三楼',1200,0,null),('0000004','3','馆藏','四楼',900,0,null)");
        db().execute("insert into reader (dzzh,dzxm,dzdw) values('R1','张三','一系')");
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values('0000002','R1','2026-03-01','2026-03-31')");
    }
    void photograph(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        w.show();
        w.raise();
        w.activateWindow();
        QTest::qWait(400);
        w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    // The screen asked for last, come (the window reads on its session's thread).
    static void settle(frm_yjts& w) { ASSERT_TRUE(folium::testing::waitUntil([&] { return !w.searching(); })); }
    // A window opened: its document types come behind it.
    static void opened(frm_yjts& w) { ASSERT_TRUE(folium::testing::waitUntil([&] { return w.CmbLx->count() > 1; })); }
    void search(frm_yjts& w, int option, const QString& term) {
        w.Option[option - 1]->setChecked(true);
        w.Text1->setText(term);
        w.Command3->click();
        settle(w);
    }
};

TEST_P(SearchWindowTest, ATitleItsDetailsCopiesAndLoan) {
    frm_yjts w(db());
    opened(w);
    EXPECT_EQ(w.windowTitle(), "检索工具");
    EXPECT_EQ(w.titleFrame->title(), "检中[0]种");
    EXPECT_EQ(w.copyFrame->title(), "共有[0]册");
    ASSERT_EQ(w.CmbLx->count(), 3);
    EXPECT_EQ(w.CmbLx->itemText(0), "所有类别");

    search(w, 1, " 红楼 ");
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(w.Text1->text(), "红楼");
    EXPECT_EQ(w.titleFrame->title(), "检中[2]种");
    EXPECT_EQ(w.mrd->text(1, 1), "红楼梦");
    EXPECT_EQ(w.mrd->text(1, 0), "√");
    EXPECT_EQ(w.Label3[0]->text(), "红楼梦");
    EXPECT_EQ(w.Label3[4]->text(), "1982");
    EXPECT_EQ(w.copyFrame->title(), "共有[2]册");
    EXPECT_EQ(w.Label3[8]->text(), "馆藏");
    EXPECT_EQ(w.Label3[7]->text(), "45.50");
    EXPECT_EQ(w.Label3[3]->text(), "90.00");
    EXPECT_EQ(w.grd->text(1, 1), "");
    photograph(w, "frm_yjts");

    // The second copy is on loan, with a volume.
    w.srd->setCurrentCell(2, 1);
    settle(w);
    EXPECT_EQ(w.Label3[5]->text(), "I242/1/下");
    EXPECT_EQ(w.grd->text(1, 2), "张三");
    EXPECT_EQ(w.grd->text(1, 5), "2026-03-31");
    EXPECT_EQ(w.srd->text(2, 0), "√");
    EXPECT_EQ(w.srd->text(1, 0), "");

    // The second title has no series and no date: those labels are cleared.
    w.mrd->setCurrentCell(2, 1);
    settle(w);
    EXPECT_EQ(w.Label3[0]->text(), "红楼梦研究");
    EXPECT_EQ(w.Label3[1]->text(), "");
    EXPECT_EQ(w.Label3[4]->text(), "");
    EXPECT_EQ(w.copyFrame->title(), "共有[1]册");
    EXPECT_EQ(w.grd->text(1, 2), "");
}

// The call number of a copy: the title's, followed by "/" and the volume only
// when the copy has one (an empty volume is none).
TEST_P(SearchWindowTest, TheCallNumberTakesTheVolumeOnlyWhenThereIsOne) {
    const struct {
        QVariant volume;
        const char* shown;
    } cases[] = {{QVariant(), "I207/3"}, {QStringLiteral(""), "I207/3"}, {QStringLiteral(" "), "I207/3"}, {QStringLiteral("上"), "I207/3/上"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        db().execute("update scxx set jc=? where tmh='0000003'", {c.volume});
        frm_yjts w(db());
        search(w, 1, "红楼梦研究");
        EXPECT_EQ(w.Label3[5]->text(), QString::fromUtf8(c.shown));
    }
}

// F1 opens the help whole on a screen of 1024×768 with a window manager over
// the window placed as the program places it; Esc closes it.
TEST_P(SearchWindowTest, F1OpensTheHelpWholeOnTheScreenAndEscClosesIt) {
    ui::useHelpKey(QStringLiteral("tiqo"));
    frm_yjts w(db());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    ui::HelpWindow* help = ui::openHelpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->txtHelp->source().fragment(), QStringLiteral("tiqo"));
    const QRect frame = ui::testing::settledFrame(*help);
    EXPECT_TRUE(help->screen()->availableGeometry().contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height();
    photograph(*help, "frm_help_tiqo");
    QTest::keyClick(help->txtHelp, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::openHelpWindow(), nullptr);
}

// More titles than a first screen: it is shown at once, the count and the rest come
// in behind it, the count as soon as it is known.
TEST_P(SearchWindowTest, TheFirstScreenComesFirstAndTheRestBehindIt) {
    for (int n = 10; n < 130; ++n) {
        db().execute("insert into sm (kzh,sm,lx) values (?,?,'中文图书')", {QString::number(n), QStringLiteral("历史%1").arg(n)});
        db().execute("insert into scxx (tmh,kzh,zt) values (?,?,'馆藏')", {QStringLiteral("1%1").arg(n, 6, 10, QLatin1Char('0')), QString::number(n)});
    }
    frm_yjts w(db());
    search(w, 1, "历史");
    // The first screen at once; the rest and the count may have come while the window
    // waited for the first title's copies.
    EXPECT_TRUE(w.mrd->rowCount() == 1 + db::PagedRows::kFirstPage || w.mrd->rowCount() == 121) << w.mrd->rowCount();
    EXPECT_TRUE(w.titleFrame->title() == "" || w.titleFrame->title() == "检中[120]种") << w.titleFrame->title().toStdString();
    EXPECT_EQ(w.mrd->text(1, 1), "历史10");
    EXPECT_EQ(w.Label3[0]->text(), "历史10");
    (void)folium::testing::waitUntil([&] { return w.titleFrame->title() == QStringLiteral("检中[120]种"); });
    EXPECT_EQ(w.titleFrame->title(), "检中[120]种");
    (void)folium::testing::waitUntil([&] { return w.mrd->rowCount() == 121; });
    EXPECT_EQ(w.mrd->rowCount(), 121);
    EXPECT_EQ(w.mrd->text(120, 1), "历史99");  // control numbers in their order as text
    EXPECT_EQ(w.mrd->text(1, 0), "√");
    QStringList keys;
    for (int n = 10; n < 130; ++n) keys << QString::number(n);
    keys.sort();
    for (int r = 1; r <= 120; ++r) ASSERT_EQ(w.mrd->text(r, 1), QStringLiteral("历史") + keys[r - 1]) << r;  // each row once
    // A new search drops what was still to come of the last.
    search(w, 1, "历史");
    search(w, 1, "红楼");
    ASSERT_TRUE(db::testing::waitUntilListsAtRest(w));
    EXPECT_EQ(w.titleFrame->title(), "检中[2]种");
    EXPECT_EQ(w.mrd->rowCount(), 3);
}

// The list's count and the rows past its first screen are read on connections of
// the list's own: they are opened as the terminal's own connection is, so settings
// a terminal's login was given (a timeout of 1 ms, a search path without the
// tables) break neither.
TEST_P(SearchWindowTest, TheRestOfTheListIsReadWithTheSessionTheSearchReliesOn) {
    for (int n = 10; n < 130; ++n) {
        db().execute("insert into sm (kzh,sm,lx) values (?,?,'中文图书')", {QString::number(n), QStringLiteral("历史%1").arg(n)});
        db().execute("insert into scxx (tmh,kzh,zt) values (?,?,'馆藏')", {QStringLiteral("1%1").arg(n, 6, 10, QLatin1Char('0')), QString::number(n)});
    }
    db::ConnectionString cs = testDatabase().connectionString();
    QString login;
    const auto dropLogin = qScopeGuard([&] {
        if (login.isEmpty()) return;
        administrator().execute(QStringLiteral("drop owned by \"%1\"").arg(login));
        administrator().execute(QStringLiteral("drop role \"%1\"").arg(login));
    });
    if (!isSqlite()) {
        const db::SearchLogin terminalLogin = db::createSearchLogin(administrator(), db::searchLoginName(cs.database, QStringLiteral("pages")));
        login = cs.user = terminalLogin.name;
        cs.password = terminalLogin.password;
        for (const char* setting : {"statement_timeout = '1ms'", "search_path = nowhere"})
            administrator().execute(QStringLiteral("alter role \"%1\" set %2").arg(login, QString::fromLatin1(setting)));
    }
    QString error;
    const std::unique_ptr<db::Database> terminal = search::openSearchDatabase(cs, &error);
    ASSERT_TRUE(terminal) << error.toStdString();
    frm_yjts w(*terminal);
    search(w, 1, "历史");
    EXPECT_GE(w.mrd->rowCount(), 1 + db::PagedRows::kFirstPage);
    (void)folium::testing::waitUntil([&] { return w.titleFrame->title() == QStringLiteral("检中[120]种"); });
    EXPECT_EQ(w.titleFrame->title(), "检中[120]种");
    (void)folium::testing::waitUntil([&] { return w.mrd->rowCount() == 121; });
    EXPECT_EQ(w.mrd->rowCount(), 121);
    EXPECT_EQ(w.mrd->text(120, 1), "历史99");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
}

// A terminal's login may hold three connections: the window's own and its list's
// two. They are opened before the first search and kept across searches, however
// a search ends (whole, dropped for another, empty), so that no search waits for an
// opening; one the server dropped meanwhile is opened anew when it is next needed,
// and the list is whole. Never more than three at once.
TEST_P(SearchWindowTest, TheWindowKeepsTheThreeConnectionsATerminalMayHold) {
    if (isSqlite()) GTEST_SKIP() << "connections of a server's login";
    for (int n = 10; n < 130; ++n) {
        db().execute("insert into sm (kzh,sm,lx) values (?,?,'中文图书')", {QString::number(n), QStringLiteral("历史%1").arg(n)});
        db().execute("insert into scxx (tmh,kzh,zt) values (?,?,'馆藏')", {QStringLiteral("1%1").arg(n, 6, 10, QLatin1Char('0')), QString::number(n)});
    }
    db::ConnectionString cs = testDatabase().connectionString();
    const db::SearchLogin terminalLogin = db::createSearchLogin(administrator(), db::searchLoginName(cs.database, QStringLiteral("held")));
    const QString login = cs.user = terminalLogin.name;
    cs.password = terminalLogin.password;
    const auto dropLogin = qScopeGuard([&] {
        administrator().execute("select pg_terminate_backend(pid) from pg_stat_activity where usename = ?", {login});
        administrator().execute(QStringLiteral("drop owned by \"%1\"").arg(login));
        administrator().execute(QStringLiteral("drop role \"%1\"").arg(login));
    });
    QString error;
    std::unique_ptr<db::Database> terminal = search::openSearchDatabase(cs, &error);
    ASSERT_TRUE(terminal) << error.toStdString();
    const QString own = terminal->scalar("select pg_backend_pid()").toString();
    int most = 0;
    auto sessions = [&] {
        QStringList pids;
        const db::ResultTable t = db().select("select pid from pg_stat_activity where usename = ? order by pid", {login});
        for (int r = 0; r < t.rowCount(); ++r) pids << t.value(r, 0).toString();
        most = qMax(most, int(pids.size()));
        return pids;
    };
    auto whole = [&](frm_yjts& w, const QString& caption, int rows) {
        return folium::testing::waitUntil([&] {
            sessions();
            return w.titleFrame->title() == caption && w.mrd->rowCount() == rows;
        });
    };
    {
        frm_yjts w(*terminal);
        EXPECT_TRUE(folium::testing::waitUntil([&] { return sessions().size() == db::kSearchLoginConnections; }));
        const QStringList opened = sessions();
        for (int round = 0; round < 3; ++round) {
            search(w, 1, "历史");
            search(w, 1, "历史");  // the first dropped while its rest is read
            EXPECT_TRUE(whole(w, "检中[120]种", 121)) << round;
            search(w, 1, "无此书");
            QTest::qWait(100);
            sessions();
        }
        EXPECT_EQ(sessions(), opened);

        // The list's connections dropped by the server while the window waits: each
        // waited for until the server has let it go, so that it no longer counts
        // against the login's limit either.
        const db::ResultTable dropped = administrator().select(
            "select pg_terminate_backend(pid, 10000) from pg_stat_activity where usename = ? and pid <> ?", {login, own});
        ASSERT_EQ(dropped.rowCount(), db::kSearchLoginConnections - 1);
        for (const QVariantList& row : dropped.rows) ASSERT_TRUE(row.value(0).toBool());
        EXPECT_EQ(sessions(), QStringList{own});
        dialogs.clear();
        search(w, 1, "历史");
        EXPECT_TRUE(whole(w, "检中[120]种", 121));
        EXPECT_EQ(w.mrd->text(120, 1), "历史99");
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
        // The rest was read on a connection opened anew, which stays open. The count's
        // is opened anew only when it next runs a statement: when the rest came
        // first, this search's count was no longer needed and never ran.
        const QStringList now = sessions();
        EXPECT_TRUE(now.contains(own)) << now.join(' ').toStdString();
        EXPECT_GE(now.size(), 2) << now.join(' ').toStdString();
        EXPECT_LE(now.size(), db::kSearchLoginConnections) << now.join(' ').toStdString();
    }
    // Closed with the window.
    EXPECT_TRUE(folium::testing::waitUntil([&] { return sessions() == QStringList{own}; }));
    EXPECT_LE(most, db::kSearchLoginConnections);
}

TEST_P(SearchWindowTest, TheBoxTakesWhatTheOptionsColumnHoldsAndTheLongestTermIsSearched) {
    // A title as long as its column (the window reads on its connection from its start).
    const QString longTitle = QString(250, u'红') + QString(250, u'楼');
    db().execute("update sm set sm = ? where kzh = '2'", {longTitle});
    frm_yjts w(db());
    // 题名 条码号 分类号 著者 丛书名 ISBN 出版社 出版时间 丛书著者 主题: sm's columns, the copies' barcode.
    const int widths[] = {500, 50, 50, 500, 500, 50, 200, 50, 500, 500};
    for (int option = 10; option >= 1; --option) {
        w.Option[option - 1]->setChecked(true);
        EXPECT_EQ(folium::ui::characterLimit(w.Text1), widths[option - 1]) << option;
    }
    // A title as long as its column is found by the whole of it; a paste cut to the width finds it too.
    search(w, 1, longTitle);
    EXPECT_EQ(w.titleFrame->title(), "检中[1]种");
    EXPECT_EQ(w.Label3[0]->text(), longTitle);
    search(w, 1, longTitle + "楼");
    EXPECT_EQ(w.Text1->text(), longTitle);
    EXPECT_EQ(w.titleFrame->title(), "检中[1]种");
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_P(SearchWindowTest, MessagesBarcodesTypesAndTheClassPicker) {
    frm_yjts w(db());
    search(w, 1, "   ");
    search(w, 1, "无此书");
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"输入错误：检索关键字不能为空！", "您检索的资料未找到，请重新输入！"}));
    EXPECT_EQ(w.titleFrame->title(), "检中[0]种");

    // The barcode option takes digits only and matches the whole barcode.
    w.Option[1]->setChecked(true);
    w.Text1->clear();
    QTest::keyClicks(w.Text1, "00a0b0002");
    EXPECT_EQ(w.Text1->text(), "0000002");
    w.Command3->click();
    settle(w);
    EXPECT_EQ(w.titleFrame->title(), "检中[1]种");
    EXPECT_EQ(w.Label3[0]->text(), "红楼梦");

    // A percent sign is a wildcard; a quote is only text.
    dialogs.clear();
    search(w, 1, "红%究");
    EXPECT_EQ(w.titleFrame->title(), "检中[1]种");
    search(w, 1, "红'楼");
    EXPECT_EQ(dialogs.messages(), QStringList{"您检索的资料未找到，请重新输入！"});

    // A NUL pasted into the box is refused by every option, before the database.
    for (int option = 1; option <= int(std::size(w.Option)); ++option) {
        dialogs.clear();
        search(w, option, QStringLiteral("红") + QChar(0) + QStringLiteral("楼"));
        EXPECT_EQ(dialogs.messages(), QStringList{"输入的内容中含有空字符（NUL），请删除后重新输入！"}) << option;
    }

    // A type narrows the search.
    opened(w);
    w.CmbLx->setCurrentText("外文图书");
    search(w, 3, "I24");
    EXPECT_EQ(w.titleFrame->title(), "检中[1]种");
    EXPECT_EQ(w.Label3[0]->text(), "Red Chamber");

    // The class picker's number fills the box and searches with the chosen option.
    w.CmbLx->setCurrentIndex(0);
    w.showClassPicker = [&w](std::function<void()> closed) {
        w.picker.classNo = "I207";
        closed();
    };
    w.Option[2]->click();
    settle(w);
    EXPECT_EQ(w.Text1->text(), "I207");
    EXPECT_EQ(w.Label3[0]->text(), "红楼梦研究");
    // Activation puts the type list back to its first item.
    w.CmbLx->setCurrentIndex(2);
    w.Form_Activate();
    EXPECT_EQ(w.CmbLx->currentIndex(), 0);
}

// The option 分类号 opens the classification picker at once: its lists are read on
// the window's session thread and come behind it, never on the window's thread; a
// main class chosen brings its second level the same way, and the number chosen is
// searched by class.
TEST_P(SearchWindowTest, TheClassPickerReadsItsListsOffTheWindowsThread) {
    // A main class heading each level, and the classes under it.
    db().execute("insert into fzfl (jb,jbsm) values ('A','马克思主义'),('I','文学'),('K','历史、地理')");
    db().execute("insert into fzfl (jb,ej,ejsm) values ('A','A1','马克思著作'),('I','I2','中国文学')");
    db().execute("insert into fzfl (jb,ej,mx,mxsm) values ('I','I2','I207','中国文学评论和研究')");
    frm_yjts w(db());
    opened(w);
    w.Option[2]->click();
    auto* picker = w.findChild<catforms::frm_fzfl*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    // Nothing was read while the click was handled.
    const auto shown = [](QTableWidget* list) {
        int rows = 0;
        for (int r = 0; r < list->rowCount(); ++r) rows += list->item(r, 0) && !list->item(r, 0)->text().isEmpty();
        return rows;
    };
    EXPECT_EQ(shown(picker->mfdl), 0);
    ASSERT_TRUE(folium::testing::waitUntil([&] { return shown(picker->mfdl) == 3; }))
        << dialogs.messages().join('|').toStdString();
    int mainClassI = -1;
    for (int r = 0; r < picker->mfdl->rowCount(); ++r)
        if (picker->mfdl->item(r, 0) && picker->mfdl->item(r, 0)->text() == "I") mainClassI = r;
    ASSERT_GE(mainClassI, 0);
    picker->mfdl_Click(mainClassI + 1);
    EXPECT_EQ(picker->Text1->text(), "I");
    ASSERT_TRUE(folium::testing::waitUntil([&] { return picker->mfej->rowCount() > 0 && picker->mfej->item(0, 0) &&
                                             picker->mfej->item(0, 0)->text().startsWith('I'); }));
    picker->Text1->setText("I207");
    picker->CmdOk->click();
    settle(w);
    EXPECT_EQ(w.Text1->text(), "I207");
    EXPECT_EQ(w.titleFrame->title(), "检中[1]种");
    EXPECT_EQ(w.Label3[0]->text(), "红楼梦研究");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
}

FOLIUM_DB_TEST_BACKENDS(SearchWindowTest);

}  // namespace
}  // namespace folium::tiqo
