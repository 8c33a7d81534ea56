// Operators: the save checks, storing with hashed passwords, get_usrid and
// deleting; a stored operator logs in through the launcher's own check.

#include "admin/operators/operator_check.h"
#include "admin/operators/operator_id.h"
#include "admin/operators/operator_rows.h"
#include "admin/operators/operator_store.h"
#include "common/db/guard/row_as_read.h"

#include "common/auth/password_hash.h"
#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"
#include "launcher/session/login_check.h"

#include <QSet>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace folium::admin {
namespace {

// Password and confirmation are equal, so the save checks pass for this input.
OperatorInput input(const QString& login, const QString& password = QStringLiteral("pw")) {
    OperatorInput in;
    in.name = QStringLiteral("张三");
    in.login = login;
    in.password = password;
    in.confirmation = password;
    return in;
}

struct CheckCase {
    const char* what;
    QString name, login, password, confirmation;
    int currentRow;
    bool adding;
    const char* message;  // nullptr: accepted
};

// Each case is accepted or fails exactly one check. The earlier checks pass, so the message shows
// which rule stopped it.
TEST(OperatorCheck, ChecksInOrder) {
    // " li " is listed with blanks; the case "login of another row" matches it only because both
    // sides are trimmed.
    const QStringList grid = {"wang", " li ", "zhao"};
    const QList<CheckCase> cases = {
        {"blank name", "  ", "", "a", "b", -1, true, kNameEmpty},
        {"blank login", QStringLiteral("张三"), "  ", "a", "b", -1, true, kLoginEmpty},
        {"confirmation compared as typed", QStringLiteral("张三"), "new", "pw ", "pw", -1, true, kPasswordsDiffer},
        {"login of another row", QStringLiteral("张三"), "li", "", "", 0, false, kLoginTaken},
        {"adding a listed login", QStringLiteral("张三"), "wang", "", "", 0, true, kLoginTaken},
        {"own login kept", QStringLiteral("张三"), "wang", "", "", 0, false, nullptr},
        {"letter case counts", QStringLiteral("张三"), "Wang", "", "", -1, true, nullptr},
        {"empty passwords", QStringLiteral("张三"), "new", "", "", -1, true, nullptr},
    };
    for (const CheckCase& c : cases) {
        OperatorInput in;
        in.name = c.name;
        in.login = c.login;
        in.password = c.password;
        in.confirmation = c.confirmation;
        const auto problem = checkOperator(in, grid, c.currentRow, c.adding);
        // An accepted case compares two empty strings.
        EXPECT_EQ(problem ? problem->message : QString(), c.message ? QString::fromUtf8(c.message) : QString())
            << c.what;
    }
}

// Registers get_usrid before each test so that addOperator can get an id.
class OperatorStoreTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        registerOperatorRoutines(db::ProcedureRegistry::instance());
    }
    launcher::LoginOutcome login(const QString& name, const QString& password) {
        return launcher::checkLogin(db(), name, password);
    }
};

// The login and password are typed with blanks, and the unit must come back exactly as typed.
TEST_P(OperatorStoreTest, ANewOperatorLogsInWithTheTypedPasswordAndHisRights) {
    OperatorInput in = input(QStringLiteral(" li "), QStringLiteral(" secret "));
    in.rights = {true, false, true, false, false, false, true};  // bm, lt, cg
    in.unit = QStringLiteral(" 采编部 ");
    const qint16 id = addOperator(db(), in);
    // The table is empty, so the first id is 1.
    EXPECT_EQ(id, 1);

    const QString stored = db().scalar("select yhmm from [user] where id=?", {id}).toString();
    EXPECT_TRUE(auth::isPasswordHash(stored));
    EXPECT_EQ(login("li", "secret").result, launcher::LoginResult::Ok);
    EXPECT_EQ(login("li", " secret ").result, launcher::LoginResult::WrongPassword);

    // The launcher takes the flags by position: cg bm jimu lt gaxu qiro wopa.
    const launcher::LoginOutcome ok = login("li", "secret");
    // Window rights {bm, lt, cg} are set. In the launcher's order cg, bm, jimu, lt, gaxu, qiro,
    // wopa, this gives 1, 1, 0, 1, 0, 0, 0.
    EXPECT_EQ(ok.session.rightFlags, (std::array<std::int16_t, 7>{1, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(ok.session.userId, id);

    const QList<OperatorRow> rows = readOperators(db());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].login, "li");
    EXPECT_EQ(rows[0].unit, QStringLiteral(" 采编部 "));
    EXPECT_EQ(rows[0].rights, in.rights);
    EXPECT_EQ(rows[0].status.toInt(), 0);
}

// An operator is added with an empty password, changed to "first", then changed twice with an
// empty box. Each time the hash of "first" must still log in.
TEST_P(OperatorStoreTest, AnEmptyPasswordBoxKeepsTheStoredOneWhenChanged) {
    const qint16 id = addOperator(db(), input("li", ""));
    EXPECT_EQ(login("li", "").result, launcher::LoginResult::Ok);

    auto stored = [&] { return readOperators(db()).at(0); };
    ASSERT_EQ(stored().id, id);
    changeOperator(db(), stored(), input("li", "first"));
    EXPECT_EQ(login("li", "first").result, launcher::LoginResult::Ok);

    OperatorInput keep = input("li2", "");
    keep.status = 1;
    changeOperator(db(), stored(), keep);
    // Status 1 stops the login even though the password is right.
    EXPECT_EQ(login("li2", "first").result, launcher::LoginResult::AccountStopped);
    keep.status = 0;
    const OperatorRow last = stored();
    changeOperator(db(), last, keep);
    EXPECT_EQ(login("li2", "first").result, launcher::LoginResult::Ok);

    // The row `last` describes is deleted, so the change must be refused with nothing written.
    db().execute("delete from [user]");
    EXPECT_THROW(changeOperator(db(), last, keep), db::RowChangedError);
}

// The other connection stores "wang" first. The second add is refused by the table's unique key
// and must surface as LoginTaken.
TEST_P(OperatorStoreTest, ALoginAnotherWorkstationStoredFirstGetsTheWindowsOwnMessage) {
    auto other = testDatabase().openAnother();
    addOperator(*other, input("wang", ""));
    try {
        addOperator(db(), input("wang", ""));
        FAIL() << "two operators with one login";
    } catch (const LoginTaken& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(kLoginTaken));
    }
    const qint16 li = addOperator(db(), input("li", ""));
    // Rows come in id order: wang holds id 1, li id 2.
    const OperatorRow liRow = readOperators(db()).at(1);
    ASSERT_EQ(liRow.id, li);
    // Renaming li to the taken login is refused too, and no row is added or lost.
    EXPECT_THROW(changeOperator(db(), liRow, input("wang", "")), LoginTaken);
    EXPECT_EQ(readOperators(db()).size(), 2);
}

// Without a transaction the routine refuses to hand out an id.
TEST_P(OperatorStoreTest, GetUsridGivesAnUnusedId) {
    // Outside the inserting transaction the id could be handed out twice.
    EXPECT_THROW(newOperatorId(db()), db::DbError);

    db().execute("insert into [user] (dlm, id) values ('a', 3), ('b', 7)");
    {
        // The transaction ends with this block, before more rows are inserted.
        db::Transaction tx(db());
        // The largest id is 7, so the next is 8.
        EXPECT_EQ(newOperatorId(db()), 8);
    }
    db().execute("insert into [user] (dlm, id) values ('c', 32767), ('d', 1)");
    db::Transaction tx(db());
    // The largest is now 32767, so the search runs over 1, 3, 7, 32767 and stops at 2.
    EXPECT_EQ(newOperatorId(db()), 2);  // no id beyond 32767: the first free one
}

// Two threads, each with its own connection, add six operators each. Every id must be distinct and
// all twelve rows stored.
TEST_P(OperatorStoreTest, TwoWorkstationsAddingAtOnceGetDifferentIds) {
    constexpr int kEach = 6;
    std::atomic<bool> go{false};
    QList<qint16> ids[2];
    QStringList failures[2];
    auto worker = [&](int w) {
        QString error;
        auto conn = db::Database::open(testDatabase().connectionString(), &error);
        if (!conn) {
            failures[w] << error;
            return;
        }
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kEach; ++i) {
            try {
                ids[w] << addOperator(*conn, input(QStringLiteral("u%1_%2").arg(w).arg(i)));
            } catch (const std::exception& e) {
                failures[w] << QString::fromUtf8(e.what());
            }
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    go = true;
    a.join();
    b.join();
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].join("; ").toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].join("; ").toStdString();
    // A set of twelve ids shows that no id was handed out twice.
    QSet<qint16> all(ids[0].begin(), ids[0].end());
    all.unite(QSet<qint16>(ids[1].begin(), ids[1].end()));
    EXPECT_EQ(all.size(), 2 * kEach);
    EXPECT_EQ(db().scalar("select count(*) from [user]").toInt(), 2 * kEach);
}

// After a is removed, b is the only row left and must stay.
TEST_P(OperatorStoreTest, TheLastOperatorStays) {
    addOperator(db(), input("a"));
    addOperator(db(), input("b"));
    const QList<OperatorRow> rows = readOperators(db());
    EXPECT_EQ(removeOperator(db(), rows.at(0)), RemoveResult::Removed);
    EXPECT_EQ(removeOperator(db(), rows.at(1)), RemoveResult::LastOperator);
    EXPECT_EQ(db().scalar("select count(*) from [user]").toInt(), 1);
    // The row of a is gone already, so removeOperator finds no row with its id and reports
    // Removed.
    EXPECT_EQ(removeOperator(db(), rows.at(0)), RemoveResult::Removed);  // gone already
}

FOLIUM_DB_TEST_BACKENDS(OperatorStoreTest);

}  // namespace
}  // namespace folium::admin
