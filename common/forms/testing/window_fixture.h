#pragma once
// The small library of the every-window test: a seeded database with one
// operator holding every right, readers in good standing, in arrears and with
// a lost card, two titles with copies on the shelf and on loan (one overdue),
// a fine, a reservation, a record in the copy-cataloguing pool, a publisher and
// a few log and history rows. The clock of the test stands at kFixtureNow.

#include "common/forms/testing/window_registry.h"

#include <QDateTime>

namespace folium::db {
class Database;
}

namespace folium::ui::testing {

inline const QDateTime kFixtureNow(QDate(2026, 3, 10), QTime(9, 30));

void fillFixture(db::Database& db, const FixtureOperator& op = {});

}  // namespace folium::ui::testing
