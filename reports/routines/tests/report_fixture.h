#pragma once
// A small library for the reports: three readers, five copies, two current
// loans, three finished ones, three fines, a re-issued card and a weeded copy,
// with the clock standing at kToday. Hand counts of what each report shows are
// in the tests beside it.
//
//   readers  0000001 张一 一系 有效      0000002 李二 二系 挂失 (card re-issued)
//            0000003 王三 "二系" 有效
//   copies   1000001 红楼梦 20.50 借出   1000002 三国演义 30.00 丢失
//            1000003 水浒传 15.25 损坏   1000004 围城 18.00 借出
//            1000009 西游记 12.00 weeded
//   lt       1000001 0000001 lent 03-01 due 03-31;  1000004 0000002 lent 02-01 due 03-03
//   ltjl     1000001 0000002 01-05..02-01;  1000004 0000001 01-10..03-05;
//            1000001 0000003 2025-12-01..2025-12-20
//   fk       1000002 0000002 30.00 on 02-10, 30.00 owed; 1000004 0000001 0.50 on 03-05, paid;
//            1000003 0000003 15.25 on 03-06, 5.25 owed

#include "common/db/testing/test_database.h"
#include "common/platform/clock.h"

#include <QDate>
#include <QStringList>

#include <memory>

#include "common/testing/qt_printers.h"

namespace folium::reports::testing {

inline const QDate kToday(2026, 3, 10);

class ReportTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }
    void SetUp() override;
    void TearDown() override;

    // Fills the library above.
    void addLibrary();

    platform::TestClock clock{kToday, QTime(9, 30)};
    std::unique_ptr<platform::ClockScope> clockScope;
};

// A result's rows as they print: the values of a row joined by " ; " (a date
// as yyyy-MM-dd, an amount as "20.50").
QStringList printedRows(const db::ResultTable& table);

}  // namespace folium::reports::testing
