// An embedded library's opening (a program's connection opened and closed) while
// another program holds the library, beside as many locks of other processes on
// the machine as the argument says: the opening looks at the log beside the
// library and its own record, never at the machine's list of locks, so it takes
// the same time however many locks the machine holds.
//   build/bench/db_open_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "common/db/database.h"
#include "common/db/testing/other_program.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using namespace folium::db;
using folium::db::testing::OtherProgram;

namespace {

// `count` locks of a process of its own, each on a byte of its own of a file in
// `folder` (a byte apart, so that none merges with the next), held until it ends.
std::unique_ptr<OtherProgram> holdLocks(const QString& folder, int count) {
    const QByteArray name = QFile::encodeName(folder + QStringLiteral("/locks"));
    return std::make_unique<OtherProgram>([name, count] {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return QStringLiteral("not opened");
        for (int i = 0; i < count; ++i) {
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = off_t(i) * 2;
            lock.l_len = 1;
            if (::fcntl(fd, F_SETLK, &lock) != 0) return QStringLiteral("lock %1 refused").arg(i);
        }
        return QStringLiteral("held");
    });
}

void BM_OpenEmbeddedBesideLocks(benchmark::State& state) {
    QTemporaryDir folder;
    const ConnectionString cs = ConnectionString::sqlite(folder.filePath(QStringLiteral("library.db")));
    QString error;
    {
        auto made = Database::open(cs, &error);
        if (!made) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        made->execute("create table reader (dzzh text, dzxm text)");
        made->execute("insert into reader (dzzh, dzxm) values (?, ?)", {QStringLiteral("000001"), QStringLiteral("李明")});
    }
    // Another program at work on the library (a desk), its log beside the name.
    OtherProgram desk([cs] {
        QString refused;
        Database* db = Database::open(cs, &refused).release();  // open until the program ends
        if (!db) return QStringLiteral("refused: ") + refused;
        db->execute("insert into reader (dzzh, dzxm) values (?, ?)", {QStringLiteral("000002"), QStringLiteral("王芳")});
        return QStringLiteral("open");
    });
    if (desk.said() != QStringLiteral("open")) {
        state.SkipWithError("the desk did not open the library");
        return;
    }
    const auto locks = holdLocks(folder.path(), int(state.range(0)));
    if (locks->said() != QStringLiteral("held")) {
        state.SkipWithError("the locks were not taken");
        return;
    }
    for (auto _ : state) {
        auto db = Database::open(cs, &error);
        if (!db) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_OpenEmbeddedBesideLocks)->Arg(0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
