#pragma once
// A window's lists at rest: no statement of any of its lists (db::PagedRows, its
// children) under way, so that whatever rows a dropped reading might still bring
// have come or been let go. A test that checks no old rows come after a new search
// waits for this rather than for a time.
//
//   search(w, "红楼");
//   ASSERT_TRUE(db::testing::waitUntilListsAtRest(w));
//   EXPECT_EQ(w.mrd->rowCount(), 3);

#include "common/db/search/paged_rows.h"
#include "common/testing/wait_until.h"

#include <QObject>

#include <source_location>

namespace folium::db::testing {

inline bool waitUntilListsAtRest(const QObject& window,
                                 const std::source_location& where = std::source_location::current()) {
    return folium::testing::waitUntil(
        [&] {
            for (const PagedRows* list : window.findChildren<PagedRows*>())
                if (list->statementsUnderWay() > 0) return false;
            return true;
        },
        folium::testing::kWaitBound, where);
}

}  // namespace folium::db::testing
