// Makes the big library for the benchmarks (bigdb_bench):
//   build/bench/bigdb_generate [small|medium|big] [sqlite|postgres|both] [--again]
// big by default, both databases; PostgreSQL on the server of $FOLIUM_PG_DIR.
// A database already made for the size is kept unless --again.
#include "bench/bigdb/big_database.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace folium;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool again = args.removeAll(QStringLiteral("--again")) > 0;
    const std::optional<bigdb::Size> size = bigdb::sizeNamed(args.value(0, QStringLiteral("big")));
    const QString kinds = args.value(1, QStringLiteral("both"));
    if (!size || (kinds != QStringLiteral("sqlite") && kinds != QStringLiteral("postgres") && kinds != QStringLiteral("both"))) {
        std::fprintf(stderr, "usage: bigdb_generate [small|medium|big] [sqlite|postgres|both] [--again]\n");
        return 2;
    }
    int failed = 0;
    for (const auto backend : {db::testing::Backend::SQLite, db::testing::Backend::PostgreSQL}) {
        const bool sqlite = backend == db::testing::Backend::SQLite;
        if (kinds != QStringLiteral("both") && sqlite != (kinds == QStringLiteral("sqlite"))) continue;
        db::ConnectionString cs;
        QString error;
        if (!bigdb::keptDatabase(backend, *size, &cs, &error, again)) {
            std::fprintf(stderr, "%s: %s\n", db::testing::backendName(backend).c_str(), qPrintable(error));
            ++failed;
        } else {
            std::printf("%s: %s\n", db::testing::backendName(backend).c_str(), qPrintable(cs.database));
        }
    }
    return failed ? 1 : 0;
}
