// The readers' search window (frm_yjts, offscreen) searching while its line to the
// server goes silent (nothing answers, nothing is reset), from the PostgreSQL test
// server's second host: the longest the window's thread went without taking an
// event meanwhile (longest_hold_ms), and how soon the window told the reader
// (told_ms), the reader pressing 检索 once, or again every 2 s until the fifth press
// (SilentLine/5). Each round mends the line and searches once more before the next.
//   scripts/pg-test-server.sh start /tmp/pg-bench     (as root: the second host needs it)
//   FOLIUM_PG_DIR=/tmp/pg-bench build/bench/silent_line_bench
//   scripts/pg-test-server.sh stop /tmp/pg-bench
#include "common/db/logins/login_names.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/second_host.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "search/catalogue/search_connection.h"
#include "search/tiqo/frm_yjts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace folium;
using db::testing::Backend;

namespace {

// Serves the window's events until `done` or `ms` have passed.
bool serveUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

// 检索 pressed for `term` by title; the window may show what it finds later.
void press(tiqo::frm_yjts& w, const QString& term) {
    w.Option[0]->setChecked(true);
    w.Text1->setText(term);
    w.Command3->click();
}

void SilentLine(benchmark::State& state) {
    const db::testing::SecondHost host = db::testing::secondHost();
    if (!host.missing.isEmpty()) {
        state.SkipWithError(("no second host: " + host.missing).toStdString().c_str());
        return;
    }
    QString error;
    auto library = db::testing::TestDatabase::create(Backend::PostgreSQL, db::testing::Schema::Tables, &error);
    if (!library) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    db::Database& db = library->db();
    db.execute("insert into para (id,hmcd,wxlx) values (1,7,'中文图书')");
    db.execute("insert into sm (kzh,sm,zzmc,lx) values ('1','红楼梦','曹雪芹','中文图书')");
    db.execute("insert into scxx (tmh,kzh,zt) values ('0000001','1','馆藏')");
    db::ConnectionString cs = library->connectionString();
    const db::SearchLogin login = db::createSearchLogin(db, db::searchLoginName(cs.database, QStringLiteral("bench")));
    cs.user = login.name;
    cs.password = login.password;
    cs.host = host.serverAddress;
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope dialogsScope{dialogs};
    std::vector<double> longest, told;
    {
        std::unique_ptr<db::Database> terminal;
        std::unique_ptr<tiqo::frm_yjts> w;
        {
            const db::testing::FromSecondHost there(host);
            terminal = search::openSearchDatabase(cs, &error);
            if (terminal) w = std::make_unique<tiqo::frm_yjts>(*terminal);
        }
        if (!w) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        w->show();
        for (auto _ : state) {
            db::testing::SilentCut cut(host);
            if (!cut.error().isEmpty()) {
                state.SkipWithError(cut.error().toStdString().c_str());
                break;
            }
            QElapsedTimer sinceBeat, clock;
            qint64 hold = 0;
            QTimer beat;
            beat.setInterval(5);
            QObject::connect(&beat, &QTimer::timeout, [&] { hold = qMax(hold, sinceBeat.restart()); });
            int presses = 0;
            QTimer again;
            again.setInterval(2000);
            QObject::connect(&again, &QTimer::timeout, [&] {
                press(*w, QStringLiteral("红楼"));
                if (++presses >= state.range(0)) again.stop();
            });
            dialogs.clear();
            sinceBeat.start();
            beat.start();
            clock.start();
            press(*w, QStringLiteral("红楼"));
            if (++presses < state.range(0)) again.start();
            serveUntil([&] { return !dialogs.messages().isEmpty(); }, 90000);
            told.push_back(double(clock.elapsed()));
            again.stop();
            beat.stop();
            hold = qMax(hold, sinceBeat.elapsed());
            longest.push_back(double(hold));
            state.PauseTiming();
            cut.mend();
            // The line back: the next search comes through before the next round.
            serveUntil([&] { return false; }, 3000);  // what came behind the message
            dialogs.clear();
            press(*w, QStringLiteral("红楼"));
            serveUntil([&] { return w->titleFrame->title() == QStringLiteral("检中[1]种"); }, 60000);
            state.ResumeTiming();
        }
        w.reset();
        terminal.reset();
    }
    const auto most = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    state.counters["longest_hold_ms"] = most(longest);
    state.counters["told_ms"] = most(told);
    try {
        db.execute("select pg_terminate_backend(pid) from pg_stat_activity where usename = ?", {login.name});
        db.execute(QStringLiteral("drop owned by \"%1\"").arg(login.name));
        db.execute(QStringLiteral("drop role \"%1\"").arg(login.name));
    } catch (const db::DbError&) {
    }
}

}  // namespace

BENCHMARK(SilentLine)->Arg(1)->Arg(5)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
