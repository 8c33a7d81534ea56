// The search window's sessions on the server: made ready before the first search,
// opened anew after the server ended them (a restart, an administrator ending
// sessions), and a server that cannot be reached told in Chinese.

#include "search/tiqo/frm_yjts.h"
#include "search/tiqo/search_grid.h"

#include "common/db/logins/login_names.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/second_host.h"
#include "common/forms/tests/forms_fixture.h"
#include "common/widgets/rows_grid.h"
#include "search/catalogue/search_connection.h"
#include "common/testing/wait_until.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace folium::tiqo {
namespace {

// A stand-in for the server's address: each connection made to it is carried to the
// test server. cut() drops every connection and refuses new ones, as a server does
// while it restarts; resume() takes connections again at the same address. It runs on
// a thread of its own, so that it carries what the window's thread waits for.
class Relay {
public:
    Relay(const QString& host, int port) : m_host(host), m_target(quint16(port)) {
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
        onThread([this] {
            m_server = new QTcpServer(m_context);
            QObject::connect(m_server, &QTcpServer::newConnection, m_context, [this] { accept(); });
            if (m_server->listen(QHostAddress::LocalHost, 0)) m_port = m_server->serverPort();
        });
    }
    ~Relay() {
        onThread([this] {
            cutNow();
            delete m_context;
        });
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }
    void cut() {
        onThread([this] { cutNow(); });
    }
    bool resume() {
        bool listening = false;
        onThread([&] { listening = m_server->listen(QHostAddress::LocalHost, m_port); });
        return listening;
    }

private:
    void onThread(const std::function<void()>& step) {
        QMetaObject::invokeMethod(m_context, step, Qt::BlockingQueuedConnection);
    }
    void accept() {
        while (QTcpSocket* client = m_server->nextPendingConnection()) {
            auto* server = new QTcpSocket(m_context);
            server->connectToHost(m_host, m_target);
            if (!server->waitForConnected(5000)) {
                client->abort();
                continue;
            }
            QObject::connect(client, &QTcpSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
            QObject::connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
            QObject::connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
            QObject::connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            m_pairs << client << server;
            server->write(client->readAll());  // what came before the two were joined
        }
    }
    void cutNow() {
        m_server->close();
        for (QTcpSocket* s : m_pairs)
            if (s) s->abort();
        m_pairs.clear();
    }

    QString m_host;
    quint16 m_target;
    quint16 m_port = 0;
    QThread m_thread;
    QObject* m_context;
    QTcpServer* m_server = nullptr;
    QList<QPointer<QTcpSocket>> m_pairs;
};

// Counts the paint events a widget takes.
struct PaintCount : QObject {
    explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
    int count = 0;
};

class SearchSessionTest : public forms::testing::FormsDbTest {
protected:
    void SetUp() override {
        FormsDbTest::SetUp();
        db().execute("insert into para (id,hmcd,wxlx) values (1,7,'中文图书')");
        db().execute("insert into sm (kzh,sm,zzmc,lx) values ('1','红楼梦','曹雪芹','中文图书'),('2','红楼梦研究','俞平伯','中文图书')");
        db().execute("insert into scxx (tmh,kzh,zt,cz) values ('0000001','1','馆藏','一楼'),('0000002','1','借出','二楼'),"
                     "('0000003','2','馆藏','三楼')");
        db().execute("insert into reader (dzzh,dzxm,dzdw) values('R1','张三','一系')");
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values('0000002','R1','2026-03-01','2026-03-31')");
        for (int n = 10; n < 130; ++n) {
            db().execute("insert into sm (kzh,sm,lx) values (?,?,'中文图书')", {QString::number(n), QStringLiteral("历史%1").arg(n)});
            db().execute("insert into scxx (tmh,kzh,zt) values (?,?,'馆藏')",
                         {QStringLiteral("1%1").arg(n, 6, 10, QLatin1Char('0')), QString::number(n)});
        }
    }
    void TearDown() override {
        if (!m_login.isEmpty()) {
            endSessions();
            administrator().execute(QStringLiteral("drop owned by \"%1\"").arg(m_login));
            administrator().execute(QStringLiteral("drop role \"%1\"").arg(m_login));
        }
        FormsDbTest::TearDown();
    }

    // The connection a terminal searches with: on PostgreSQL a terminal's login of its
    // own, whose sessions the test can tell from the others.
    db::ConnectionString terminalConnection() {
        db::ConnectionString cs = testDatabase().connectionString();
        if (isSqlite()) return cs;
        const db::SearchLogin login = db::createSearchLogin(administrator(), db::searchLoginName(cs.database, QStringLiteral("session")));
        m_login = cs.user = login.name;
        cs.password = login.password;
        return cs;
    }
    std::unique_ptr<db::Database> openTerminal(const db::ConnectionString& cs) {
        QString error;
        std::unique_ptr<db::Database> terminal = search::openSearchDatabase(cs, &error);
        EXPECT_TRUE(terminal) << error.toStdString();
        return terminal;
    }
    // What the server has done last on each session of the terminal's login.
    QStringList lastStatements() {
        QStringList statements;
        const db::ResultTable t =
            administrator().select("select query from pg_stat_activity where usename = ? order by pid", {m_login});
        for (const QVariantList& row : t.rows) statements << row.value(0).toString();
        return statements;
    }
    // Ends every session of the terminal's login, each waited for until the server has
    // let it go (so that it no longer counts against the login's limit either), and any
    // the window's list was still opening for its last search too.
    bool endSessions() {
        return folium::testing::waitUntil([&] {
            administrator().execute("select pg_terminate_backend(pid, 10000) from pg_stat_activity where usename = ?", {m_login});
            return lastStatements().isEmpty();
        });
    }
    // Ends every session the terminal's login holds now, each waited for until the
    // server has let it go; the window may open its own anew at once.
    bool endSessionsOnce() {
        const db::ResultTable ended =
            administrator().select("select pg_terminate_backend(pid, 10000) from pg_stat_activity where usename = ?", {m_login});
        for (const QVariantList& row : ended.rows)
            if (!row.value(0).toBool()) return false;
        return ended.rowCount() > 0;
    }
    // 检索 pressed for `term` with the title option; press() returns at once.
    void press(frm_yjts& w, const QString& term) {
        w.Option[0]->setChecked(true);
        w.Text1->setText(term);
        w.Command3->click();
    }
    // The screen asked for last, come.
    static bool settled(frm_yjts& w) { return folium::testing::waitUntil([&] { return !w.searching(); }); }
    void search(frm_yjts& w, const QString& term) {
        press(w, term);
        EXPECT_TRUE(settled(w));
    }
    bool whole(frm_yjts& w, const QString& caption, int rows) {
        return folium::testing::waitUntil([&] { return w.titleFrame->title() == caption && w.mrd->rowCount() == rows; });
    }
    // Each search of a term of 红楼 shows the first title with its copies and loan.
    void expectRedChamber(frm_yjts& w) {
        EXPECT_EQ(w.titleFrame->title(), "检中[2]种");
        EXPECT_EQ(w.Label3[0]->text(), "红楼梦");
        EXPECT_EQ(w.copyFrame->title(), "共有[2]册");
        w.srd->setCurrentCell(2, 1);
        EXPECT_TRUE(settled(w));
        EXPECT_EQ(w.grd->text(1, 2), "张三");
    }

    QString m_login;
};

// Every session of the window has run a search's statements before the first search:
// the window's own the first screen, copies and loan; its list's two the count and
// the rest. They find nothing and show nothing.
TEST_P(SearchSessionTest, TheSessionsAreMadeReadyBeforeTheFirstSearch) {
    const std::unique_ptr<db::Database> terminal = openTerminal(terminalConnection());
    ASSERT_TRUE(terminal);
    frm_yjts w(*terminal);
    if (!isSqlite()) {
        // A session opened is left by the search's settings ("set …") or the window's
        // list of types; one made ready, by a statement of the search: one prepared
        // (run as "EXECUTE …") or one that reads the titles, copies or loans.
        const auto ready = [&] {
            const QStringList last = lastStatements();
            if (last.size() != db::kSearchLoginConnections) return false;
            for (const QString& statement : last)
                if (!statement.startsWith(QLatin1String("EXECUTE "), Qt::CaseInsensitive) &&
                    !statement.contains(QLatin1String(" from sm ")) && !statement.contains(QLatin1String(" from scxx ")) &&
                    !statement.contains(QLatin1String(" from current_borrowers ")))
                    return false;
            return true;
        };
        EXPECT_TRUE(folium::testing::waitUntil(ready)) << lastStatements().join(QLatin1String(" | ")).toStdString();
    }
    EXPECT_TRUE(folium::testing::waitUntil([&] { return w.sessionsMadeReady() == db::kSearchLoginConnections; }))
        << w.sessionsMadeReady();
    EXPECT_EQ(w.titleFrame->title(), "检中[0]种");
    EXPECT_EQ(w.mrd->text(1, 1), "");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();

    search(w, "红楼");
    expectRedChamber(w);
    search(w, "历史");
    EXPECT_TRUE(whole(w, "检中[120]种", 121));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
    EXPECT_EQ(w.sessionsMadeReady(), db::kSearchLoginConnections);
}

// The server ends every session of the terminal (as its restart does, or an
// administrator before a restore): the window's own is opened anew and made ready
// before the reader's next search, which comes through whole with no message, its
// list's sessions opened anew as it needs them; a title chosen after another ending
// reads on a session opened anew too.
TEST_P(SearchSessionTest, ASearchAfterTheServerEndedTheSessionsComesThrough) {
    if (isSqlite()) GTEST_SKIP() << "sessions of a server";
    const std::unique_ptr<db::Database> terminal = openTerminal(terminalConnection());
    ASSERT_TRUE(terminal);
    frm_yjts w(*terminal);
    search(w, "历史");
    ASSERT_TRUE(whole(w, "检中[120]种", 121));
    ASSERT_TRUE(folium::testing::waitUntil([&] { return w.sessionsMadeReady() == 3; }));

    ASSERT_TRUE(endSessionsOnce());
    // Back with no search asked: the window's own session, made ready (its last
    // statement one of the search's).
    EXPECT_TRUE(folium::testing::waitUntil([&] { return w.sessionsMadeReady() == 4; })) << w.sessionsMadeReady();
    EXPECT_TRUE(folium::testing::waitUntil([&] {
        const QStringList last = lastStatements();
        return last.size() == 1 && last.first().startsWith(QLatin1String("EXECUTE "), Qt::CaseInsensitive);
    })) << lastStatements().join(QLatin1String(" | ")).toStdString();
    search(w, "红楼");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
    expectRedChamber(w);
    search(w, "历史");
    EXPECT_TRUE(whole(w, "检中[120]种", 121));
    EXPECT_EQ(w.mrd->text(120, 1), "历史99");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
    // The window's own session and the one the rest was read on, each made ready once
    // more; the count's too when it ran again. (Its statement is not needed once the
    // rest has counted the list: then its session is opened anew at its next count.)
    EXPECT_GE(w.sessionsMadeReady(), 5);
    EXPECT_LE(w.sessionsMadeReady(), 6);
    EXPECT_LE(lastStatements().size(), db::kSearchLoginConnections);

    // A title chosen at once after another ending.
    ASSERT_TRUE(endSessionsOnce());
    w.mrd->setCurrentCell(2, 1);
    EXPECT_TRUE(settled(w));
    EXPECT_EQ(w.Label3[0]->text(), "历史100");
    EXPECT_EQ(w.copyFrame->title(), "共有[1]册");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
}

// While the server refuses connections (it is restarting, the line is down) a search
// says so in Chinese, every time, and shows nothing of the last search; once the
// server takes connections again, the next search comes through.
TEST_P(SearchSessionTest, WhileTheServerCannotBeReachedASearchSaysSoInChinese) {
    if (isSqlite()) GTEST_SKIP() << "a server's address";
    db::ConnectionString cs = terminalConnection();
    Relay relay(cs.host, cs.port);
    ASSERT_NE(relay.port(), 0);
    cs.host = QStringLiteral("127.0.0.1");
    cs.port = relay.port();
    const std::unique_ptr<db::Database> terminal = openTerminal(cs);
    ASSERT_TRUE(terminal);
    frm_yjts w(*terminal);
    search(w, "历史");
    ASSERT_TRUE(whole(w, "检中[120]种", 121));
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();

    relay.cut();
    const QString unreachable = QStringLiteral("暂时不能检索：连接不上数据库服务器[127.0.0.1:%1]：服务器没有运行、地址或端口不对，或网络不通。")
                                    .arg(relay.port());
    for (const char* term : {"红楼", "历史"}) {
        SCOPED_TRACE(term);
        dialogs.clear();
        search(w, QString::fromUtf8(term));
        ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join('|').toStdString();
        EXPECT_TRUE(dialogs.messages().first().startsWith(unreachable)) << dialogs.messages().first().toStdString();
        EXPECT_TRUE(dialogs.messages().first().endsWith(QStringLiteral("请稍后再检索；一直这样时请告诉图书馆的工作人员。")));
        // A refusal's icon, and Chinese alone: not the client library's own lines.
        EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::Critical);
        EXPECT_FALSE(dialogs.messages().first().contains(QStringLiteral("客户端程序库的说明"))) << dialogs.messages().first().toStdString();
        EXPECT_EQ(dialogs.messages().first().count(u'\n'), 1) << dialogs.messages().first().toStdString();
        EXPECT_EQ(w.titleFrame->title(), "检中[0]种");
        EXPECT_EQ(w.mrd->rowCount(), 2);
        EXPECT_EQ(w.mrd->text(1, 1), "");
        EXPECT_EQ(w.Label3[0]->text(), "");
        EXPECT_EQ(w.copyFrame->title(), "共有[0]册");
    }

    ASSERT_TRUE(relay.resume());
    dialogs.clear();
    search(w, "历史");
    EXPECT_TRUE(whole(w, "检中[120]种", 121));
    search(w, "红楼");
    expectRedChamber(w);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
}

// A line that goes silent (a cable pulled, a switch dead: nothing answers and
// nothing is reset) while the terminal searches, from the test server's second
// host, and the reader presses 检索 five times, once every 2 s: the window keeps
// taking events while its search waits and shows that it searches (a busy cursor;
// it repaints, and 关闭 closes it at once), says once, within half a minute of the
// first press, in Chinese, that it cannot search now, and once the line is back the
// next search comes whole.
TEST_P(SearchSessionTest, ALineThatGoesSilentLeavesTheWindowAnsweringAndIsToldInChinese) {
    if (isSqlite()) GTEST_SKIP() << "a server's line";
    const db::testing::SecondHost host = db::testing::secondHost();
    if (!host.missing.isEmpty())
        GTEST_SKIP() << "no second host whose line could go silent (network namespaces could not be made: "
                     << host.missing.toStdString() << ")";
    db::ConnectionString cs = terminalConnection();
    cs.host = host.serverAddress;
    std::unique_ptr<db::Database> terminal;
    std::unique_ptr<frm_yjts> w;
    {
        // The window's connection, its thread's and its list's, from the second host.
        const db::testing::FromSecondHost there(host);
        ASSERT_EQ(there.error(), QString());
        terminal = openTerminal(cs);
        ASSERT_TRUE(terminal);
        w = std::make_unique<frm_yjts>(*terminal);
    }
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const auto restore = qScopeGuard([&] { QGuiApplication::setQuitOnLastWindowClosed(quitOnClose); });
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    search(*w, "历史");
    ASSERT_TRUE(whole(*w, "检中[120]种", 121));
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
    EXPECT_NE(w->cursor().shape(), Qt::BusyCursor);

    db::testing::SilentCut cut(host);
    ASSERT_EQ(cut.error(), QString());
    // While the search waits: how long the window's thread went without an event,
    // whether it showed that it searched and told nothing yet at each press, the
    // window painted, and 关闭 clicked after the last press.
    // (the window's body: its scrolled view covers the window itself)
    QWidget* body = w->findChild<QWidget*>(QStringLiteral("body"));
    ASSERT_NE(body, nullptr);
    PaintCount paints(*body);
    QElapsedTimer told;
    int presses = 0, paintsAtLastPress = -1;
    bool searching = true, painted = false, closed = false;
    QElapsedTimer sinceBeat;
    qint64 longestHold = 0;
    QTimer beat;
    beat.setInterval(20);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestHold = qMax(longestHold, sinceBeat.restart());
        if (paintsAtLastPress < 0 || painted || paints.count <= paintsAtLastPress) return;
        painted = true;
        w->Command2->click();
        closed = !w->isVisible();
    });
    QTimer again;
    again.setInterval(2000);
    QObject::connect(&again, &QTimer::timeout, [&] {
        searching = searching && dialogs.messages().isEmpty() && w->cursor().shape() == Qt::BusyCursor;
        press(*w, QStringLiteral("红楼"));
        if (++presses < 5) return;
        again.stop();
        paintsAtLastPress = paints.count;
        body->update();
    });
    sinceBeat.start();
    beat.start();
    told.start();
    press(*w, QStringLiteral("红楼"));
    ++presses;
    again.start();
    const bool toldAtAll = folium::testing::waitUntil([&] { return !dialogs.messages().isEmpty(); });
    const qint64 toldMs = told.elapsed();
    again.stop();
    beat.stop();
    RecordProperty("longest_hold_ms", int(longestHold));
    RecordProperty("told_ms", int(toldMs));
    ASSERT_TRUE(toldAtAll);
    EXPECT_EQ(presses, 5);
    EXPECT_TRUE(searching);
    EXPECT_TRUE(painted);
    EXPECT_TRUE(closed);
    EXPECT_LT(toldMs, 30000);
    // Far less than the line's check: no wait for the server, nor for a thread that
    // waits for it (a paint waits for Qt's pool), holds the window.
    EXPECT_LT(longestHold, 1000);
    // Every press answered by the one message: nothing is waited for any more.
    EXPECT_TRUE(settled(*w));
    EXPECT_NE(w->cursor().shape(), Qt::BusyCursor);
    ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join('|').toStdString();
    const QString message = dialogs.messages().first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("暂时不能检索：连接不上数据库服务器[%1:%2]：").arg(host.serverAddress).arg(cs.port)))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("请稍后再检索；一直这样时请告诉图书馆的工作人员。"))) << message.toStdString();
    EXPECT_EQ(w->titleFrame->title(), "检中[0]种");
    EXPECT_EQ(w->mrd->rowCount(), 2);
    EXPECT_EQ(w->Label3[0]->text(), "");

    ASSERT_EQ(cut.mend(), QString());
    w->show();
    dialogs.clear();
    search(*w, "历史");
    EXPECT_TRUE(whole(*w, "检中[120]种", 121));
    EXPECT_EQ(w->mrd->text(120, 1), "历史99");
    search(*w, "红楼");
    expectRedChamber(*w);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
    w.reset();
    terminal.reset();
}

FOLIUM_DB_TEST_BACKENDS(SearchSessionTest);

}  // namespace
}  // namespace folium::tiqo
