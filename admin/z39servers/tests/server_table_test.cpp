// The Z39.50 server list: what is stored, and deleting a server while
// operators have chosen servers by their list positions.

#include "admin/z39servers/server_table.h"

#include "cataloguing/catalog_save/cataloguing_params.h"
#include "common/auth/scramble.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

namespace folium::admin {
namespace {

// All four required boxes are filled and the user is left blank, so firstBlankBox gives -1 for
// these boxes.
ServerBoxes boxes(const QString& name, const QString& password = {}) {
    return {name, QStringLiteral("127.0.0.1"), QStringLiteral("210"), QStringLiteral("Default"), QString(), password};
}

class ServerTableTest : public db::testing::DbTest {
protected:
    QStringList names() {
        QStringList out;
        for (const ServerRow& r : readServers(db())) out << r.boxes[0];
        return out;
    }
    // mserver is written raw, so a test can store null or a value that does not decode.
    void addUser(int id, const QVariant& mserver) {
        db().execute("insert into [user] (yhxm, dlm, id, mserver) values (?, ?, ?, ?)",
                     {QStringLiteral("员%1").arg(id), QStringLiteral("u%1").arg(id), id, mserver});
    }
    QVariant mserver(int id) { return db().scalar("select mserver from [user] where id=?", {id}); }
    qint64 idOf(int position) { return readServers(db()).at(position).id; }
};

// Leading and trailing spaces and an empty user must survive as typed; the password is stored as
// User_jm of its text and differs from the plain text.
TEST_P(ServerTableTest, BoxesAreStoredAsTypedAndThePasswordScrambled) {
    ServerBoxes b = {QStringLiteral(" 国图 "), QStringLiteral(" host "), QStringLiteral(" 210"),
                     QStringLiteral("db "), QString(), QStringLiteral("secret")};
    addServer(db(), b);
    const db::ResultTable t = db().select("select mc,ip,port,sjk,usr,pass from marc_server");
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.row(0).text(0), QStringLiteral(" 国图 "));
    EXPECT_EQ(t.row(0).text(2), QStringLiteral(" 210"));
    EXPECT_EQ(t.row(0).text(4), QString());
    QString plain = QStringLiteral("secret");
    EXPECT_EQ(t.row(0).text(5), auth::User_jm(plain));
    EXPECT_NE(t.row(0).text(5), QStringLiteral("secret"));
    // Reading back yields the plain password in box 5.
    EXPECT_EQ(readServers(db()).at(0).boxes, (ServerBoxes{b[0], b[1], b[2], b[3], b[4], "secret"}));

    // Clearing the password in a change stores an empty pass.
    b[5] = QString();
    changeServer(db(), readServers(db()).at(0), b);
    EXPECT_EQ(db().scalar("select pass from marc_server").toString(), QString());
}

// A box of spaces in each required position is reported by that box's index.
TEST_P(ServerTableTest, BlankRequiredBoxes) {
    EXPECT_EQ(firstBlankBox(boxes("a")), -1);
    for (int i = 0; i < 4; ++i) {
        ServerBoxes b = boxes("a");
        b[i] = QStringLiteral("  ");
        EXPECT_EQ(firstBlankBox(b), i);
    }
}

TEST_P(ServerTableTest, DeletingKeepsEveryOperatorOnHisServer) {
    for (const char* n : {"s0", "s1", "s2", "s3"}) addServer(db(), boxes(n));
    // The change does not alter the id, so "s0 changed" stays at position 0.
    changeServer(db(), readServers(db()).at(0), boxes("s0 changed"));  // a change keeps its place
    // Operators 1 to 4 point after, after, before and at the server to be removed; 5 has none and
    // 6 holds -1, which does not decode.
    addUser(1, catsave::EncodeMserver(true, 3));
    addUser(2, catsave::EncodeMserver(false, 2));
    addUser(3, catsave::EncodeMserver(true, 0));
    addUser(4, catsave::EncodeMserver(false, 1));  // chose s1 without using it
    addUser(5, QVariant());
    addUser(6, -1);

    // Removes s1, position 1.
    const RemoveServerResult r = removeServer(db(), readServers(db()).at(1));
    EXPECT_TRUE(r.removed) << r.refusal.toStdString();
    EXPECT_EQ(names(), (QStringList{"s0 changed", "s2", "s3"}));
    // Position 3 becomes 2 and 2 becomes 1; position 0 is untouched; the local choice of s1
    // becomes null; the null and the -1 stay as they were.
    EXPECT_EQ(mserver(1).toInt(), catsave::EncodeMserver(true, 2));
    EXPECT_EQ(mserver(2).toInt(), catsave::EncodeMserver(false, 1));
    EXPECT_EQ(mserver(3).toInt(), catsave::EncodeMserver(true, 0));
    EXPECT_TRUE(mserver(4).isNull());
    EXPECT_TRUE(mserver(5).isNull());
    EXPECT_EQ(mserver(6).toInt(), -1);
    // The operator's server as the cataloguing program reads it.
    EXPECT_EQ(catsave::ServerAt(db(), catsave::DecodeMserver(mserver(1))->position)->name, "s3");
}

// Operator 1 checks duplicates on s1 remotely and operator 2 has chosen it locally.
TEST_P(ServerTableTest, AServerInUseIsNotDeleted) {
    for (const char* n : {"s0", "s1"}) addServer(db(), boxes(n));
    addUser(1, catsave::EncodeMserver(true, 1));
    addUser(2, catsave::EncodeMserver(false, 1));
    const RemoveServerResult r = removeServer(db(), readServers(db()).at(1));
    EXPECT_FALSE(r.removed);
    // The refusal names the remote operator and the server, trimmed.
    EXPECT_EQ(r.refusal, QStringLiteral("操作员[员1]正在使用服务器[s1]进行异地查重，不能删除！"));
    EXPECT_EQ(names(), (QStringList{"s0", "s1"}));
    // Nothing is written when the removal is refused, so operator 2 still points at position 1.
    EXPECT_EQ(mserver(2).toInt(), catsave::EncodeMserver(false, 1));
}

FOLIUM_DB_TEST_BACKENDS(ServerTableTest);

}  // namespace
}  // namespace folium::admin
