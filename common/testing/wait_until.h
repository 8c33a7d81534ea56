#pragma once
// A test's wait for what it waits for — a list read whole, a window shown, a
// session gone — with the event loop turning meanwhile. It has a bound of its own,
// far above what a busy machine takes (kWaitBound): a wait that never ends fails
// there as a test failure at the caller's line, naming the condition (the source
// text of the call, where the test's source is at hand) and the place, and the
// program's later tests still run.
//
//   ASSERT_TRUE(folium::testing::waitUntil([&] { return w.mrd->rowCount() == 121; }));
//
// What must happen within a given time (a time the programs promise) is still
// waited for with QTest::qWaitFor and that time.

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <chrono>
#include <source_location>
#include <string>

namespace folium::testing {

// Far above a busy machine's time for anything a test waits for (a line mended
// after a cut comes back with the system's next try to send, a minute or more
// later when the cut was long); the limit in CMake (TIMEOUT) of a program that
// waits so stays above it.
inline constexpr std::chrono::milliseconds kWaitBound = std::chrono::seconds(120);

// The text of the call at `where`: its lines until its parentheses close (a few
// at most), or "" when the source is not at hand.
inline std::string waitedCondition(const std::source_location& where) {
    QFile source(QString::fromUtf8(where.file_name()));
    if (where.line() == 0 || !source.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    std::string text;
    int depth = 0;
    for (unsigned line = 1; !source.atEnd() && line < where.line() + 8; ++line) {
        const QByteArray read = source.readLine();
        if (line < where.line()) continue;
        text += read.trimmed().toStdString();
        for (const char c : read) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth <= 0) break;
        text += ' ';
    }
    return text;
}

// True once `done` holds; false, with a test failure at the caller's line, when it
// has not held within `bound`.
template <typename Done>
bool waitUntil(Done done, std::chrono::milliseconds bound = kWaitBound,
               const std::source_location& where = std::source_location::current()) {
    if (QTest::qWaitFor(done, int(bound.count()))) return true;
    const std::string condition = waitedCondition(where);
    ADD_FAILURE_AT(where.file_name(), int(where.line()))
        << "waited " << bound.count() << " ms in vain in " << where.function_name() << " at " << where.file_name()
        << ":" << where.line() << (condition.empty() ? "" : " for: ") << condition;
    return false;
}

}  // namespace folium::testing
