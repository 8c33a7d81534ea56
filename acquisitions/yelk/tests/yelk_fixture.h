#pragma once
// A database for the acquisitions windows: scripted dialogs, a clock standing
// at kToday, and helpers for heads, lines and catalogue titles.

#include "acquisitions/orders/orders.h"

#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/clock.h"

#include <memory>

#include "common/testing/qt_printers.h"

namespace folium::yelk::testing {

inline const QDate kToday(2026, 3, 10);
inline const QString kOperator = QStringLiteral("王馆员");

class YelkTest : public db::testing::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    int addHead(const QString& ph, const QString& ddbh);
    int addLine(int headId, const QString& sm, qint64 priceCents, int sl, int yssl = 0);
    void addTitle(const QString& kzh, const QString& sm, const QString& isbn, qint64 priceCents, int copies);
    // Saves a picture of `window` when FOLIUM_SCREENSHOT_DIR is set.
    static void photograph(QWidget& window, const QString& name);
    QList<acq::OrderLine> linesOf(int headId) { return acq::readLines(db(), acq::headKey(headId)); }

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> dialogsScope;
    platform::TestClock clock{kToday, QTime(9, 30)};
    std::unique_ptr<platform::ClockScope> clockScope;
};

}  // namespace folium::yelk::testing
