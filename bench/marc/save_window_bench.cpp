// Marc编目's 保存 of a large record, at the window (offscreen): a record of 3,000
// rows in 修改 with one row changed, saved as it is (`Save/Plain_…`), beside the
// same save after another workstation stored a change of the record first, so
// that the window reads it anew and merges the operator's change into it
// (`Save/ReadAnew_…`). Each on SQLite and on PostgreSQL; `statements` counts what
// one save sent to the database.
//
//   scripts/pg-test-server.sh start /tmp/pg-bench
//   FOLIUM_PG_DIR=/tmp/pg-bench build/bench/marc_save_window_bench
//   scripts/pg-test-server.sh stop /tmp/pg-bench

#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/forms/frm_mrcedit.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/db/database.h"
#include "common/db/guard/procedures.h"
#include "common/db/requests.h"
#include "common/db/testing/program_fixture.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace folium;
using db::testing::Backend;

namespace {

constexpr int kRows = 3000;
const QString kTitle = QStringLiteral("大型书目");

// The record's own rows: fields of two subfields under a few tags, as a
// record with long lists of contents, subjects and names holds them.
void addRows(marc::MarcFieldTable& t) {
    static const char* const tags[] = {"327", "606", "701", "702"};
    for (int i = 0; i < kRows; ++i) {
        marc::MarcRow r;
        r.tag = QString::fromLatin1(tags[(i / 2) % 4]);
        r.indicators = QStringLiteral(" 0");
        r.code = i % 2 == 0 ? QStringLiteral("a") : QStringLiteral("x");
        r.data = QString::number(i);  // short: the data area holds 32,767 bytes
        r.fieldStart = i % 2 == 0;
        t.insertRow(t.rowCount(), r);
    }
}

// A new record with the worksheet's required rows filled, and the rows above.
void fillNewRecord(marc::MarcFieldTable& t) {
    for (int i = 0; i < t.rowCount(); ++i) {
        marc::MarcRow& r = t.row(i);
        if (r.tag == u"200" && r.code == u"a") r.data = kTitle;
        if (r.tag == u"200" && r.code == u"f") r.data = QStringLiteral("某编");
        if (r.tag == u"690" && r.code == u"a") r.data = QStringLiteral("I242");
        if (r.tag == u"100" && r.code == u"a") r.data = QStringLiteral("20261213d1982    em y0chiy0121    ea");
        if (r.tag == u"010" && r.code == u"d") r.data = QStringLiteral("CNY36.00");
    }
    addRows(t);
}

// The data of one of the record's own rows (the last kRows), changed.
void changeRow(marc::MarcFieldTable& t, int nth, const QString& mark) {
    t.row(t.rowCount() - kRows + nth).data += mark;
}

// A workstation: an operator's session on its own connection, and its Marc编目 window.
struct Workstation {
    Workstation(db::Database& db, const db::testing::TestDatabase& database) : db(db) {
        session = db::testing::programSession<cat::CatalogueSession>(
            {4, QStringLiteral("wang"), QStringLiteral("王编目"), QStringLiteral("stored-pass")}, database);
        session.barcodeStep = 1;
        session.maxRnt = 5;
        session.barcodeLen = 7;
        window = std::make_unique<catforms::frm_MrcEdit>(session, db);
    }
    // The record found by its title and taken into 修改.
    void open() {
        window->CmbTj->setCurrentText(QStringLiteral("题名"));
        window->TxtTj->setText(kTitle);
        window->CmdCc->click();
        window->CmdMdf_Click();
    }
    db::Database& db;
    cat::CatalogueSession session;
    std::unique_ptr<catforms::frm_MrcEdit> window;
};

// The library with the record catalogued, and the two workstations that have it open.
struct Bench {
    std::unique_ptr<db::testing::TestDatabase> database;
    std::unique_ptr<db::Database> otherConnection;
    std::unique_ptr<Workstation> mine, theirs;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> scope;

    bool make(Backend backend, QString* error) {
        database = db::testing::TestDatabase::create(backend, db::testing::Schema::Seeded, error);
        if (!database) return false;
        scope = std::make_unique<ui::DialogsScope>(dialogs);
        catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
        database->db().execute(QStringLiteral("insert into \"user\" (yhxm, dlm, yhmm, zt, bm, id) values (?, ?, ?, ?, ?, ?)"),
                               {QStringLiteral("王编目"), QStringLiteral("wang"), QStringLiteral("stored-pass"), 0, 1, 4});
        {
            Workstation first(database->db(), *database);
            first.window->CmdXs_Click();
            fillNewRecord(first.window->table());
            first.window->CmdSave_Click();
        }
        if (database->db().scalar(QStringLiteral("select count(*) from sm")).toInt() != 1) {
            *error = QStringLiteral("the record was not saved: ") + dialogs.messages().join(QLatin1Char('|'));
            return false;
        }
        otherConnection = database->openAnother();
        mine = std::make_unique<Workstation>(database->db(), *database);
        theirs = std::make_unique<Workstation>(*otherConnection, *database);
        mine->open();
        theirs->open();
        dialogs.clear();
        return true;
    }
};

std::unique_ptr<Bench> makeBench(benchmark::State& state, Backend backend) {
    auto bench = std::make_unique<Bench>();
    QString error;
    if (!bench->make(backend, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return nullptr;
    }
    return bench;
}

// Each round the operator changes a row and his 保存 is timed; read anew, the other
// workstation has stored a change of its own first.
void Save(benchmark::State& state, Backend backend, bool readAnew) {
    const auto bench = makeBench(state, backend);
    if (!bench) return;
    catforms::frm_MrcEdit& w = *bench->mine->window;
    catforms::frm_MrcEdit& other = *bench->theirs->window;
    qint64 statements = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (readAnew) {
            changeRow(other.table(), (round * 41 + 5) % kRows, QStringLiteral("乙%1").arg(round));
            other.CmdSave_Click();
            other.CmdMdf_Click();
        }
        changeRow(w.table(), (round * 37) % kRows, QStringLiteral("甲%1").arg(round));
        ++round;
        bench->dialogs.clear();
        const qint64 before = db::requestsSent();
        state.ResumeTiming();
        w.CmdSave_Click();
        state.PauseTiming();
        statements = db::requestsSent() - before;
        const QStringList told = bench->dialogs.messages();
        const bool asMeant =
            readAnew ? told.size() == 1 && told[0].contains(QStringLiteral("已被其他工作站修改")) : told.isEmpty();
        if (!asMeant) {
            state.SkipWithError(("not as meant: " + told.join(QLatin1Char('|'))).toStdString().c_str());
            break;
        }
        if (!readAnew) w.CmdMdf_Click();
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
}

BENCHMARK_CAPTURE(Save, Plain_SQLite, Backend::SQLite, false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(Save, ReadAnew_SQLite, Backend::SQLite, true)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(Save, Plain_PostgreSQL, Backend::PostgreSQL, false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(Save, ReadAnew_PostgreSQL, Backend::PostgreSQL, true)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
