// Work behind its window: an exception that escapes it ends it as failed, and its
// reason comes back for the window to tell; nothing is lost on the way.

#include "common/forms/work_window.h"

#include "common/db/db_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace folium::ui {
namespace {

TEST(WorkBehindWindow, AnExceptionEscapingTheWorkComesBackWithItsReason) {
    const struct {
        const char* what;
        std::function<bool()> work;
        bool done;
        QString thrown;
    } cases[] = {
        {"done", [] { return true; }, true, {}},
        {"failed as it says", [] { return false; }, false, {}},
        {"a database error", []() -> bool { throw db::DbError(QStringLiteral("与数据库服务器的连接在操作中途断开了")); }, false,
         QStringLiteral("与数据库服务器的连接在操作中途断开了")},
        {"another exception", []() -> bool { throw std::runtime_error("磁盘读写错误"); }, false, QStringLiteral("磁盘读写错误")},
        {"something that is no exception", []() -> bool { throw 42; }, false, QStringLiteral("操作意外中断，原因不明。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WorkEnd end = runBehindWindow(nullptr, QStringLiteral("正在备份数据库，请稍候…"), c.work);
        EXPECT_EQ(end.done, c.done);
        EXPECT_FALSE(end.stopped);
        EXPECT_EQ(end.thrown, c.thrown);
    }
}

}  // namespace
}  // namespace folium::ui
