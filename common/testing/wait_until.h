#pragma once
// A test's wait for what it waits for — a list read whole, a window shown, a
// session gone — with the event loop turning meanwhile and no time of its own
// that a busy machine could outgrow: the test's time limit in CMake (TIMEOUT) is
// the only bound.
//
//   ASSERT_TRUE(folium::testing::waitUntil([&] { return w.mrd->rowCount() == 121; }));
//
// What must happen within a given time (a time the programs promise) is still
// waited for with QTest::qWaitFor and that time.

#include <QTest>

#include <limits>

namespace folium::testing {

// True once `done` holds; it does not return before (read as QTest::qWaitFor is).
template <typename Done>
bool waitUntil(Done done) {
    return QTest::qWaitFor(done, std::numeric_limits<int>::max());
}

}  // namespace folium::testing
