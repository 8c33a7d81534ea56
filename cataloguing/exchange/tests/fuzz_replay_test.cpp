// The exchange file reader's fuzzer inputs (fuzz/exchange_fuzzer.cpp) replayed as
// ordinary tests: each seed file is read or refused as it should be, and at once.

#include "exchange_input.h"

#include "common/db/testing/test_database.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ctime>

namespace folium::exchange::testing {
namespace {

QByteArray corpus(const char* name) {
    QFile f(qEnvironmentVariable("FOLIUM_SOURCE_DIR") + QStringLiteral("/cataloguing/exchange/tests/fuzz-corpus/") +
            QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(ExchangeFuzzReplay, EachInputIsReadOrRefusedAtOnce) {
    db::testing::ensureQtApplication();
    struct Case {
        const char* file;
        int rows;
        const char* refusalHas;  // "" when the file reads through
    };
    const Case cases[] = {
        {"two-rows.dat", 2, ""},
        {"nul-title.dat", 1, ""},
        {"bad-price.dat", 0, "不是有效的金额"},
        {"endless-view.dat", 0, "其中的Tsm是视图"},
        {"trigger.dat", 0, "其中的表Tsm带有触发器"},
        {"computed.dat", 0, "其中的表Tsm带有计算列"},
        {"no-table.dat", 0, "不是有效的套录数据文件"},
        {"not-sqlite.dat", 0, "no Access"},
    };
    for (const Case& c : cases) {
        // Bounded work, counted in processor time: a busy machine does not stretch it.
        const std::clock_t cpu = std::clock();
        const ExchangeInputOutcome got = readExchangeInput(corpus(c.file));
        EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 5.0) << c.file;
        EXPECT_EQ(got.rows, c.rows) << c.file;
        if (*c.refusalHas)
            EXPECT_TRUE(got.refusal.contains(QString::fromUtf8(c.refusalHas))) << c.file << ": " << got.refusal.toStdString();
        else
            EXPECT_TRUE(got.refusal.isEmpty()) << c.file << ": " << got.refusal.toStdString();
    }
}

}  // namespace
}  // namespace folium::exchange::testing
