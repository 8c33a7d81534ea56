#pragma once
// The periodicals forms on a test database: scripted dialogs, the routine
// upd_qksl registered, and short ways to enter periodicals, subscribers and
// issue rows.

#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/clock.h"

#include <QDate>

#include <memory>

class QWidget;

namespace folium::wopa::testing {

class WopaTest : public db::testing::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A periodical of the catalogue: a journal, 10.50 an issue, 20.00 delivery.
    int addPeriodical(const QString& name, const QString& code, const QString& frequency = QStringLiteral("月　刊"),
                      const QString& issn = {});
    int addSubscriber(int qkid, const QString& number, const QString& name, const QDate& date, int issues, int copies,
                      qint64 cents = 27200);
    void addIssue(int qkid, int year, int qs, const QVariant& ydsl, const QVariant& sdsl, int zdbj = 0);
    QVariant issueValue(int qkid, int year, int qs, const QString& column);

    // Photographs the window into FOLIUM_SCREENSHOT_DIR, when that names a folder.
    static void photograph(QWidget& window, const QString& name);

    ui::ScriptedDialogs dialogs;
    // Today is 15 March 2004.
    platform::TestClock clock{QDate(2004, 3, 15), QTime(10, 0)};

private:
    std::unique_ptr<ui::DialogsScope> m_scope;
    std::unique_ptr<platform::ClockScope> m_clock;
};

}  // namespace folium::wopa::testing
