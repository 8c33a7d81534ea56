#pragma once
// A seeded database (para with its 100 rows), scripted dialogs and a clock
// standing at kToday.

#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/clock.h"

#include <QDate>

#include <memory>

#include "common/testing/qt_printers.h"

class QWidget;

namespace folium::qiro::testing {

inline const QDate kToday(2026, 3, 10);

class QiroTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }
    void SetUp() override;
    void TearDown() override;

    // An operator "wang" (id 5) with the given qiro flag.
    void addOperator(int qiroRight);
    // Leaves para with its first `rows` rows.
    void keepParaRows(int rows);
    int count(const QString& sql, const QVariantList& binds = {});
    // Saves a picture of `window` when FOLIUM_SCREENSHOT_DIR is set.
    static void photograph(QWidget& window, const QString& name);

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> dialogsScope;
    platform::TestClock clock{kToday, QTime(9, 30)};
    std::unique_ptr<platform::ClockScope> clockScope;
};

}  // namespace folium::qiro::testing
