// Each working program's start on the big library, from its launch line to its
// main window shown (the database opened and checked, the operator checked,
// the main window loaded: the circulation program's clean-up included), in
// this process on the offscreen platform. Starting a process and Qt itself
// take the same time on any library and are not counted.
//   FOLIUM_PG_DIR=/tmp/pg-big build/bench/bigdb_start_bench
// FOLIUM_BIGDB_SIZE as for bigdb_bench. Each benchmark reports the median and
// the 99th percentile of one start (p50_ms, p99_ms).
#include "bench/bigdb/big_database.h"

#include "acquisitions/yelk/yelk_start.h"
#include "admin/qiro/qiro_start.h"
#include "cataloguing/zubo/program_forms.h"
#include "cataloguing/zubo/zubo_start.h"
#include "circulation/vexa/vexa_start.h"
#include "marcbatch/quillset/quillset_start.h"
#include "periodicals/wopa/wopa_start.h"
#include "readers/jimu/jimu_start.h"
#include "reports/gaxu/gaxu_start.h"

#include "common/db/database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/launch/launch_line.h"
#include "common/platform/starter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>

using namespace folium;
using db::testing::Backend;

namespace {

// The launch line of an operator allowed every program, on the kept library.
std::optional<QString> launchLine(benchmark::State& state, Backend backend, launch::Form form,
                                  std::unique_ptr<db::Database>& db) {
    db::ConnectionString cs;
    QString error;
    if (!bigdb::keptDatabase(backend, bigdb::sizeFromEnvironment(), &cs, &error) || !(db = db::Database::open(cs, &error))) {
        state.SkipWithError(error.toStdString().c_str());
        return std::nullopt;
    }
    const QString password = QStringLiteral("bench-stored-password");
    const int id = db->scalar(QStringLiteral("select min(id) from \"user\"")).toInt();
    db->execute(QStringLiteral("update \"user\" set yhmm=?,zt=0,cg=1,bm=1,jimu=1,lt=1,gaxu=1,qiro=1,wopa=1 where id=?"), {password, id});
    const db::ResultTable op = db->select(QStringLiteral("select dlm,yhxm from \"user\" where id=?"), {id});
    const launch::LaunchData data{op.value(0, 0).toString(), op.value(0, 1).toString(), password, cs.toString(), id,
                                  QStringLiteral("大型图书馆")};
    return launch::writeLine(form, data);
}

template <typename Start>
void ProgramStart(benchmark::State& state, Backend backend, launch::Form form) {
    std::unique_ptr<db::Database> db;
    const std::optional<QString> line = launchLine(state, backend, form, db);
    if (!line) return;
    // The circulation program's clean-up takes out the expired reservations: they
    // are put back afterwards, so the library stays as made.
    const QDate today = QDate::currentDate();
    const db::ResultTable expired =
        db->select(QStringLiteral("select dzzh,tmh,tm,ssh,yyrq,sxrq from tsyj where sxrq<? order by id"), {today});
    ui::ScriptedDialogs dialogs;  // a question the start asks is answered at once
    ui::DialogsScope scope(dialogs);
    platform::ScriptedStarter starter;  // no other program is started from here
    platform::StarterScope starterScope(starter);
    std::vector<double> ms;
    for (auto _ : state) {
        qputenv(launch::kEnvironmentVariable, line->toUtf8());  // taken out of the environment when read
        QElapsedTimer t;
        t.start();
        Start start;
        const int code = start.Main();
        QCoreApplication::processEvents();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (code != Start::kKeepRunning) {
            state.SkipWithError(("no main window: " + dialogs.messages().join(QStringLiteral(" | ")).toStdString()).c_str());
            break;
        }
    }
    qunsetenv(launch::kEnvironmentVariable);
    if (db->scalar(QStringLiteral("select count(*) from tsyj where sxrq<?"), {today}).toInt() == 0) {
        db::Transaction tx(*db);
        for (const QVariantList& row : expired.rows)
            db->execute(QStringLiteral("insert into tsyj (dzzh,tmh,tm,ssh,yyrq,sxrq) values (?,?,?,?,?,?)"), row);
        tx.commit();
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
}

}  // namespace

void Circulation(benchmark::State& state, Backend backend) {
    ProgramStart<vexa::VexaStart>(state, backend, launch::Form::C);
}
// The same start on the library with a renewal counter for each loan, as where every
// loan was renewed once; the counters are taken out again afterwards.
void CirculationRenewed(benchmark::State& state, Backend backend) {
    db::ConnectionString cs;
    QString error;
    std::unique_ptr<db::Database> db;
    if (!bigdb::keptDatabase(backend, bigdb::sizeFromEnvironment(), &cs, &error) || !(db = db::Database::open(cs, &error))) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    if (db->scalar(QStringLiteral("select count(*) from tsxj")).toInt() > 0) {
        state.SkipWithError("the kept library has renewal counters of its own");
        return;
    }
    db->execute(QStringLiteral("insert into tsxj (dzzh,tmh,cnt) select distinct dzzh,tmh,1 from lt "
                               "where dzzh is not null and tmh is not null"));
    state.counters["counters"] = db->scalar(QStringLiteral("select count(*) from tsxj")).toInt();
    ProgramStart<vexa::VexaStart>(state, backend, launch::Form::C);
    db->execute(QStringLiteral("delete from tsxj"));
}
void Readers(benchmark::State& state, Backend backend) { ProgramStart<jimu::JimuStart>(state, backend, launch::Form::C); }
void Cataloguing(benchmark::State& state, Backend backend) {
    ProgramStart<zubo::ZuboStart>(state, backend, launch::Form::A);
}
void Administration(benchmark::State& state, Backend backend) {
    ProgramStart<qiro::QiroStart>(state, backend, launch::Form::C);
}

void Acquisitions(benchmark::State& state, Backend backend) {
    ProgramStart<yelk::YelkStart>(state, backend, launch::Form::B);
}
void Periodicals(benchmark::State& state, Backend backend) {
    ProgramStart<wopa::WopaStart>(state, backend, launch::Form::B);
}
void Reports(benchmark::State& state, Backend backend) { ProgramStart<gaxu::GaxuStart>(state, backend, launch::Form::C); }
void MarcTools(benchmark::State& state, Backend backend) {
    ProgramStart<quillset::QuillsetStart>(state, backend, launch::Form::C);
}

#define STARTS(fn)                                                                                   \
    BENCHMARK_CAPTURE(fn, SQLite, Backend::SQLite)->Unit(benchmark::kMillisecond)->Iterations(10); \
    BENCHMARK_CAPTURE(fn, PostgreSQL, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(10)

STARTS(Circulation);
STARTS(CirculationRenewed);
STARTS(Readers);
STARTS(Cataloguing);
STARTS(Administration);
STARTS(Acquisitions);
STARTS(Periodicals);
STARTS(Reports);
STARTS(MarcTools);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zubo::registerProgramForms();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
