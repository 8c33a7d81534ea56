#pragma once
// A database with one reader type, readers and copies for the lending tests.

#include "common/db/testing/test_database.h"

#include <QDate>
#include <QVariant>

#include <optional>

namespace folium::lending::testing {

inline const QDate kToday(2026, 3, 10);

class LendingTest : public db::testing::DbTest {
protected:
    void SetUp() override;

    // A para row for a reader type; a null QVariant leaves the column Null.
    void addType(const QString& type, QVariant zdjs = 3, QVariant jrrq = 30, QVariant xjcs = 2,
                 QVariant pl = QStringLiteral("1.5"), QVariant pl1 = QStringLiteral("3"),
                 std::optional<qint64> pl2Cents = 50);
    void addReader(const QString& card, const QString& type = QStringLiteral("学生"),
                   const QString& status = QStringLiteral("有效"), std::optional<qint64> arrearsCents = 0,
                   QVariant expiry = QDate(2027, 1, 1), const QString& name = QString());
    void addCopy(const QString& barcode, const QString& status = QStringLiteral("馆藏"),
                 std::optional<qint64> priceCents = 2000, const QString& title = QStringLiteral("书名"));
    // A loan row; the reader and the copy are added (a copy 借出) when the test has not.
    void addLoan(const QString& barcode, const QString& card, QDate lent, QDate due);
    QString statusOf(const QString& barcode);
    int count(const QString& sql, const QVariantList& binds = {});
};

}  // namespace folium::lending::testing

// Readable failures for texts.
#include "common/testing/qt_printers.h"
