#pragma once
// A database with an operator, a reader type, readers and copies; scripted
// dialogs and a clock standing at kToday.

#include "circulation/vexa/vexa_session.h"

#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/db/server_clock.h"
#include "common/platform/clock.h"

#include <QDate>

#include <memory>
#include <optional>

#include "common/testing/qt_printers.h"

namespace folium::vexa::testing {

inline const QDate kToday(2026, 3, 10);

class VexaTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }
    void SetUp() override;
    void TearDown() override;

    void addOperator();
    void addType(const QString& type, int zdjs = 3, int jrrq = 30, int xjcs = 2, qint64 overdueCents = 50);
    void addReader(const QString& card, std::optional<qint64> arrearsCents = 0,
                   const QString& status = QStringLiteral("有效"), const QString& type = QStringLiteral("学生"));
    void addCopy(const QString& barcode, const QString& status = QStringLiteral("馆藏"), qint64 priceCents = 2000);
    // A loan row; the reader and the copy are added (a copy 借出) when the test has not.
    void addLoan(const QString& barcode, const QString& card, QDate lent, QDate due);
    int count(const QString& sql, const QVariantList& binds = {});
    QString statusOf(const QString& barcode);
    VexaSession session();

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> dialogsScope;
    platform::TestClock clock{kToday, QTime(9, 30)};
    std::unique_ptr<platform::ClockScope> clockScope;
    // The database server's clock stands at the same moment (db/server_clock.h).
    std::unique_ptr<db::ServerClockScope> serverClockScope;
};

}  // namespace folium::vexa::testing
