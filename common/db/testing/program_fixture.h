#pragma once
// What a program's tests start from, built one way for every program: the session
// its start fills for the operator the launch line names, and readers' rows.
//
//   const db::testing::TestOperator op{5, "li", "李流通", "stored-pass"};
//   const VexaSession s = db::testing::programSession<VexaSession>(op, testDatabase());
//   db::testing::addReader(db(), {.dzzh = "000001", .dzxm = "王五"});
//
// A session is any program's struct with the launch line's fields (loginName,
// operatorName, password, connectString, libraryName) and the operator's userId;
// the program's own fields are the test's to set.

#include "common/db/testing/test_database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace folium::db::testing {

// An operator as the launch line names him to a program.
struct TestOperator {
    qint16 id = 0;
    QString login;
    QString name;
    QString stored;  // his password as stored
};

// The session a program's start fills for `op` on `database`.
template <class Session>
Session programSession(const TestOperator& op, const TestDatabase& database,
                       const QString& libraryName = QString::fromUtf8(kTestLibraryName)) {
    Session s;
    s.loginName = op.login;
    s.operatorName = op.name;
    s.password = op.stored;
    s.connectString = database.connectionString().toString();
    s.libraryName = libraryName;
    s.userId = op.id;
    return s;
}

// A reader's row: a valid card of a student of 中文系 unless told otherwise. A null
// text ({}), an invalid date and arrears of nullopt are stored Null.
struct TestReader {
    QString dzzh;
    QString dzxm;
    QString dzdw = QStringLiteral("中文系");
    QString dzlx = QStringLiteral("学生");
    QString zt = QStringLiteral("有效");
    QString sex = QStringLiteral("男");
    QString szg = QStringLiteral("本馆");
    QDate bzrq{2026, 9, 1};
    QDate yxq{2030, 8, 31};
    std::optional<qint64> arrearsCents = 0;  // qkje
};

void addReader(Database& db, const TestReader& reader);

}  // namespace folium::db::testing
