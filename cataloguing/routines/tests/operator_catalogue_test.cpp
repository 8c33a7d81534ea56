// The operator's settings, control numbers and the label sheet, on both databases.
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/routines/control_number.h"
#include "cataloguing/routines/label_params.h"
#include "cataloguing/routines/operator_settings.h"

#include "common/db/lock_wait.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <QDate>

#include <atomic>
#include <thread>
#include <utility>

using namespace folium::cat;
using folium::Notice;
using folium::Outcome;
using folium::db::testing::DbTest;

namespace {

class OperatorTest : public DbTest {
protected:
    CatalogueSession s;
    void SetUp() override {
        DbTest::SetUp();
        s.userId = 4;
        db().execute("insert into [user] (yhxm,dlm,id) values ('张三','zs',4)");
    }
    void set(const char* column, const QVariant& value) {
        db().execute(QString("update [user] set %1=? where id=4").arg(column), {value});
    }
    static QVariant null() { return QVariant(QMetaType(QMetaType::Int)); }
    void addServer(const QString& name) {
        db().execute("insert into marc_server (mc,ip,port,sjk,usr,pass) values (?,?,?,?,?,?)",
                     {" " + name + " ", " host-" + name + " ", " 210", " db ", " u ", " p "});
    }
};

// ---- LoadUserParams ----------------------------------------------------------

TEST_P(OperatorTest, LoadUserParamsReadsTheLengthAndTheCounts) {
    // No para row 1 and Null counts: the defaults.
    Outcome<qint16> r = LoadUserParams(db(), s);
    EXPECT_EQ(r.value, 7);
    EXPECT_EQ(s.maxRnt, 5);
    EXPECT_EQ(s.zRnt, 5);
    EXPECT_FALSE(r.hasNotice());

    db().execute("insert into para (hmcd) values (9)");
    set("maxrnt", 0);
    set("zrnt", 20);
    r = LoadUserParams(db(), s);
    EXPECT_EQ(r.value, 9);
    EXPECT_EQ(s.maxRnt, 0);
    EXPECT_EQ(s.zRnt, 20);
}

// ---- InitParameter and LoadBarcodeRange ----------------------------------------

TEST_P(OperatorTest, AutomaticBarcodesAndTheRange) {
    set("tmh2", "0000100");
    set("tmh3", "0000099");
    struct Case {
        QVariant zdtm;
        bool on;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{-1, true}, Case{null(), true}}) {
        s = CatalogueSession{};
        s.userId = 4;
        set("zdtm", c.zdtm);
        EXPECT_TRUE(InitParameter(db(), s).isEmpty());
        EXPECT_EQ(s.autoBarcode, c.on);
        EXPECT_EQ(s.barcodeCur, c.on ? "0000099" : "");
        EXPECT_EQ(s.barcodeEnd, c.on ? "0000100" : "");
    }
    set("tmh3", QVariant(QMetaType(QMetaType::QString)));
    EXPECT_FALSE(LoadBarcodeRange(db(), s).has_value());
    EXPECT_EQ(s.barcodeCur, "");
    s.userId = 99;  // no row
    LoadBarcodeRange(db(), s);
    EXPECT_EQ(s.barcodeEnd, "");
}

// The stored counter moves on past the barcodes a save stores that the session's
// generator reached, in the direction of its step, and never back.
TEST_P(OperatorTest, TheStoredCounterOnlyMovesOn) {
    struct Case {
        const char* what;
        QVariant stored;
        const char* reached;  // the session's counter
        int step;
        QStringList barcodes;
        const char* after;
    };
    const QVariant none = QVariant(QMetaType(QMetaType::QString));
    const Case cases[] = {
        {"issued", "0000010", "0000013", 1, {"0000012", "0000013", "0000011"}, "0000013"},
        {"a session behind the stored counter", "0000013", "0000010", 1, {}, "0000013"},
        {"barcodes behind the stored counter", "0000013", "0000013", 1, {"0000011", "0000012"}, "0000013"},
        {"typed beyond the generator", "0000010", "0000011", 1, {"0000011", "0000050", "x"}, "0000011"},
        {"downwards", "0000050", "0000048", -1, {"0000049", "0000048", "0000060"}, "0000048"},
        {"no stored counter", none, "0000013", 1, {"0000011"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("tmh3", c.stored);
        s.barcodeCur = c.reached;
        s.barcodeStep = c.step;
        folium::db::Transaction tx(db());
        EXPECT_EQ(TakeBarcodeCounter(db(), s, c.barcodes).counter, c.after);
        tx.commit();
        EXPECT_EQ(db().scalar("select tmh3 from [user] where id=4").toString(), c.after);
    }

    // A desk catches up with the stored counter, never back.
    set("tmh2", "0000100");
    set("tmh3", "0000020");
    s.barcodeStep = 1;
    for (const auto& [held, after] : {std::pair{"0000013", "0000020"}, std::pair{"0000025", "0000025"},
                                     std::pair{"", "0000020"}}) {
        s.barcodeCur = held;
        EXPECT_FALSE(CatchUpBarcodeCounter(db(), s).has_value());
        EXPECT_EQ(s.barcodeCur, after) << held;
        EXPECT_EQ(s.barcodeEnd, "0000100");
    }
}

// A counter stored behind the one a desk last read was set anew in the cataloguing
// parameters (saves only move it on): the desk's next start, whatever it holds, and
// numbers the desk took before leave it. A save never moves it outside its range.
TEST_P(OperatorTest, ARangeSetAnewIsEveryDesksNewStart) {
    struct Case {
        const char* what;
        const char* read;  // the stored counter as the desk last read it
        const char* held;  // the desk's counter
        const char* stored;
        QStringList barcodes;  // saved by the desk
        const char* caughtUp;  // the desk's counter after catching up
        const char* taken;     // the stored counter after the save
    };
    const Case cases[] = {
        {"a new roll behind", "0000313", "0000314", "0000100", {"0000314"}, "0000100", "0000100"},
        {"set back inside the roll", "0000150", "0000151", "0000120", {"0000151"}, "0000120", "0000120"},
        {"moved on by another desk", "0000120", "0000131", "0000125", {"0000131"}, "0000131", "0000131"},
        {"a barcode past the end", "0000197", "0000201", "0000197",
         {"0000198", "0000199", "0000200", "0000201"}, "0000201", "0000199"},
    };
    set("tmh1", "0000100");
    set("tmh2", "0000199");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("tmh3", c.stored);
        s.barcodeStep = 1;
        s.barcodeStart.clear();
        s.barcodeEnd.clear();
        s.barcodeCounterRead = c.read;
        s.barcodeCur = c.held;
        {
            folium::db::Transaction tx(db());
            EXPECT_EQ(TakeBarcodeCounter(db(), s, c.barcodes).counter, c.taken);
            tx.commit();
        }
        EXPECT_EQ(db().scalar("select tmh3 from [user] where id=4").toString(), c.taken);

        set("tmh3", c.stored);
        EXPECT_FALSE(CatchUpBarcodeCounter(db(), s).has_value());
        EXPECT_EQ(s.barcodeCur, c.caughtUp);
        EXPECT_EQ(s.barcodeCounterRead, c.stored);
        EXPECT_EQ(s.barcodeStart, "0000100");
        EXPECT_EQ(s.barcodeEnd, "0000199");
    }
}

TEST_P(OperatorTest, TheServerAtTheStoredPosition) {
    addServer("a");
    addServer("b");
    addServer("c");
    set("mserver", 102);  // remote check on, third row
    EXPECT_TRUE(InitParameter(db(), s).isEmpty());
    EXPECT_EQ(s.z39.name, "c");
    EXPECT_EQ(s.z39.host, "host-c");
    EXPECT_EQ(s.z39.port, " 210");  // the port as stored
    EXPECT_EQ(s.z39.database, "db");
    EXPECT_EQ(s.z39.user, "u");
    EXPECT_EQ(s.z39.password, "p");

    for (const QVariant& kept : {QVariant(2), null()}) {  // below 100, or Null: nothing changes
        s.z39 = Z39Server{"keep", "keep", "", "", "", ""};
        set("mserver", kept);
        EXPECT_TRUE(InitParameter(db(), s).isEmpty());
        EXPECT_EQ(s.z39.host, "keep");
    }

    set("mserver", 107);  // beyond the list
    const QList<Notice> n = InitParameter(db(), s);
    ASSERT_EQ(n.size(), 1);
    EXPECT_TRUE(n.front().text.startsWith("INIT PARAMETRE ERROR:"));
}

// ---- GetControlNo ----------------------------------------------------------------

TEST_P(OperatorTest, ControlNumberIsTheLargestPlusOne) {
    Outcome<QString> r = GetControlNo(db(), s);
    EXPECT_EQ(r.value, "1");
    EXPECT_EQ(s.curKzh, 1);
    for (const char* kzh : {"7", "12", "0"}) db().execute("insert into sm (kzh) values (?)", {kzh});
    {
        folium::db::Transaction tx(db());  // as the save uses it
        r = GetControlNo(db(), s);
        EXPECT_EQ(r.value, "13");
        db().execute("insert into sm (kzh) values (?)", {r.value});
        tx.commit();
    }
    EXPECT_EQ(s.curKzh, 13);
    EXPECT_EQ(GetControlNo(db(), s).value, "14");
}

TEST_P(OperatorTest, ControlNumberIsTheLargestByValue) {
    struct Case {
        QStringList kzh;
        const char* next;
    };
    const Case cases[] = {
        {{"9", "10", "8"}, "11"},             // not the largest text
        {{"0099", "100", "98"}, "101"},       // leading zeros
        {{"00150", "99"}, "151"},
        {{"000", "0"}, "1"},
        {{"-3", "-7"}, "-2"},                 // signs read as numbers
        {{"2147483646", "5"}, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kzh.join(u',').toStdString());
        db().execute("delete from sm");
        for (const QString& kzh : c.kzh) db().execute("insert into sm (kzh) values (?)", {kzh});
        EXPECT_EQ(GetControlNo(db(), s).value, c.next);
    }
}

TEST_P(OperatorTest, AControlNumberThatIsNoNumberFailsOnBothDatabases) {
    db().execute("insert into sm (kzh) values (?)", {"7"});
    for (const char* bad : {"abc", "12x", "", "99999999999", "12.5", "0002147483648", "1 2"}) {
        SCOPED_TRACE(bad);
        db().execute("insert into sm (kzh) values (?)", {bad});
        s.curKzh = 5;
        const Outcome<QString> r = GetControlNo(db(), s);
        EXPECT_EQ(r.value, "0");
        ASSERT_TRUE(r.hasNotice());
        EXPECT_TRUE(r.message().startsWith("取书目控制号错误：")) << r.message().toStdString();
        EXPECT_EQ(s.curKzh, 5);
        db().execute("delete from sm where kzh = ?", {bad});
    }
    // Blanks around and a sign read as a number on both.
    db().execute("insert into sm (kzh) values (?)", {" 15 "});
    db().execute("insert into sm (kzh) values (?)", {"+3"});
    EXPECT_EQ(GetControlNo(db(), s).value, "16");
}

TEST_P(OperatorTest, ASecondSaverWaitsOrFailsButNeverGetsTheSameNumber) {
    auto other = testDatabase().openAnother();
    folium::db::Transaction tx(db());
    const QString mine = GetControlNo(db(), s).value;
    EXPECT_EQ(mine, "1");
    db().execute("insert into sm (kzh) values (?)", {mine});
    // The other workstation cannot get a number while this save is open: it
    // waits for the lock and gives up after its lock wait (SQLite: at the start of
    // its transaction; PostgreSQL: at GetControlNo's lock).
    other->setLockWait(200);
    if (isSqlite()) {
        try {
            folium::db::Transaction tx2(*other);
            ADD_FAILURE() << "the second transaction began";
        } catch (const folium::db::DbError& e) {
            EXPECT_EQ(e.message(), folium::db::lockWaitMessage(200));
        }
    } else {
        CatalogueSession s2;
        folium::db::Transaction tx2(*other);
        const Outcome<QString> theirs = GetControlNo(*other, s2);
        EXPECT_EQ(theirs.value, "0");
        EXPECT_EQ(theirs.message(), "取书目控制号错误：" + folium::db::lockWaitMessage(200));
        tx2.rollback();
    }
    tx.commit();
    CatalogueSession s3;
    EXPECT_EQ(GetControlNo(*other, s3).value, "2");
}

// Rows left naming a record that is gone, as an older version or a deletion left them:
// a copy (on loan), a book type, weeded copies. Each keeps its number from every new
// record; a name that no number given could equal ("12x", " 30", too big) keeps none.
TEST_P(OperatorTest, ANumberThatRowsOfAGoneRecordStillNameIsNeverGiven) {
    using folium::db::testing::writeNamingNothing;
    struct Case {
        const char* table;
        QString kzh;
        const char* next;
    };
    const Case cases[] = {
        {"scxx", "9", "10"},  {"tsdy", "11", "12"}, {"tscc", "20", "21"},    {"tscc", "0013", "14"},
        {"tscc", "12x", "6"}, {"scxx", " 30", "6"}, {"tscc", "2147483648", "6"}, {"tscc", "99999999999", "6"},
        {"tscc", "1999999999", "2000000000"},
    };
    const QDate today(2026, 3, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.table, c.kzh).toStdString());
        for (const char* t : {"scxx", "tsdy", "tscc", "sm"}) db().execute(QStringLiteral("delete from %1").arg(t));
        db().execute("insert into sm (kzh, sm) values ('5', ?)", {QStringLiteral("老书")});
        const QString table = QString::fromLatin1(c.table);
        if (table == "scxx")
            writeNamingNothing(db(), "insert into scxx (kzh, tmh, zt, jg) values (?, '0000999', ?, 5000)",
                               {c.kzh, QStringLiteral("借出")});
        else if (table == "tsdy")
            writeNamingNothing(db(), "insert into tsdy (tmh, kzh, lb) values ('0000998', ?, ?)", {c.kzh, QStringLiteral("新书")});
        else
            db().execute("insert into tscc (tmh, kzh, tjrq) values ('0000997', ?, ?)", {c.kzh, today});
        folium::db::Transaction tx(db());  // as the save draws it
        const Outcome<QString> r = GetControlNo(db(), s);
        EXPECT_FALSE(r.hasNotice()) << r.message().toStdString();
        EXPECT_EQ(r.value, c.next);
        db().execute("insert into sm (kzh, sm) values (?, ?)", {r.value, QStringLiteral("新书")});
        tx.commit();
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where kzh=?").arg(table), {r.value}).toInt(), 0);
    }
    // All three at once: above the largest of them.
    writeNamingNothing(db(), "insert into scxx (kzh, tmh, zt) values ('2000000005', '0000996', ?)", {QStringLiteral("馆藏")});
    writeNamingNothing(db(), "insert into tsdy (tmh, kzh, lb) values ('0000995', '2000000003', ?)", {QStringLiteral("新书")});
    EXPECT_EQ(GetControlNo(db(), s).value, "2000000006");
}

// Control numbers are 32-bit: the largest, held by a record or named by any kind of
// row, leaves no next number, and the refusal names the row for staff to find it.
// Never a number wrapped round to the negative ones.
TEST_P(OperatorTest, PastTheLargestNumberTheRowHoldingItIsNamed) {
    using folium::db::testing::writeNamingNothing;
    struct Case {
        const char* table;
        QString kzh;
        const char* next;      // "0": refused
        QString reason;        // the refusal's words after "取书目控制号错误："
    };
    const QString full = QStringLiteral("控制号2147483647已是最大，没有更大的号可给新书目；占用它的是");
    const Case cases[] = {
        {"sm", "2147483646", "2147483647", {}},
        {"tscc", "2147483646", "2147483647", {}},
        {"sm", "-2147483648", "6", {}},
        {"sm", "2147483647", "0", full + QStringLiteral("书目“满号的书”")},
        {"sm", " +02147483647", "0", full + QStringLiteral("书目“满号的书”")},
        {"scxx", "2147483647", "0", full + QStringLiteral("图书，条形码“0000999”")},
        {"tsdy", "2147483647", "0", full + QStringLiteral("图书类型“工具书”，条形码“0000998”")},
        {"tscc", "0002147483647", "0", full + QStringLiteral("剔旧图书，条形码“0000997”")},
        // Past the range: a record's number is refused, named; a row's names no number given.
        {"sm", "2147483648", "0",
         QStringLiteral("书目“满号的书”的控制号“2147483648”超出了整数的范围（-2147483648至2147483647）")},
        {"sm", "-2147483649", "0",
         QStringLiteral("书目“满号的书”的控制号“-2147483649”超出了整数的范围（-2147483648至2147483647）")},
        {"scxx", "2147483648", "6", {}},
        {"tsdy", "4294967296", "6", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.table, c.kzh).toStdString());
        for (const char* t : {"scxx", "tsdy", "tscc", "sm"}) db().execute(QStringLiteral("delete from %1").arg(t));
        db().execute("insert into sm (kzh, sm) values ('5', ?)", {QStringLiteral("老书")});
        const QString table = QString::fromLatin1(c.table);
        if (table == "sm")
            db().execute("insert into sm (kzh, sm) values (?, ?)", {c.kzh, QStringLiteral("满号的书")});
        else if (table == "scxx")
            writeNamingNothing(db(), "insert into scxx (kzh, tmh, zt) values (?, '0000999', ?)", {c.kzh, QStringLiteral("馆藏")});
        else if (table == "tsdy")
            writeNamingNothing(db(), "insert into tsdy (tmh, kzh, lb) values ('0000998', ?, ?)",
                               {c.kzh, QStringLiteral("工具书")});
        else
            db().execute("insert into tscc (tmh, kzh) values ('0000997', ?)", {c.kzh});
        s.curKzh = 3;
        folium::db::Transaction tx(db());  // as the save draws it
        const Outcome<QString> r = GetControlNo(db(), s);
        EXPECT_EQ(r.value, c.next);
        if (c.reason.isEmpty()) {
            EXPECT_FALSE(r.hasNotice()) << r.message().toStdString();
            EXPECT_EQ(QString::number(s.curKzh), c.next);
        } else {
            EXPECT_EQ(r.message(), QStringLiteral("取书目控制号错误：") + c.reason);
            EXPECT_EQ(s.curKzh, 3);
        }
        tx.rollback();
    }
}

// Two workstations cataloguing at once beside rows of gone records: every number is
// given once, and none that such a row names.
TEST_P(OperatorTest, TwoWorkstationsCataloguingAtOnceTakeNoNumberARowStillNames) {
    using folium::db::testing::writeNamingNothing;
    db().execute("insert into sm (kzh) values ('5')");
    writeNamingNothing(db(), "insert into scxx (kzh, tmh, zt) values ('7', '0000999', ?)", {QStringLiteral("借出")});
    writeNamingNothing(db(), "insert into tsdy (tmh, kzh, lb) values ('0000998', '8', ?)", {QStringLiteral("新书")});
    db().execute("insert into tscc (tmh, kzh) values ('0000997', '9')");
    constexpr int kEach = 8;
    std::atomic<bool> go{false};
    QStringList numbers[2];
    QString errors[2];
    auto catalogue = [&](int i) {
        QString error;
        auto conn = folium::db::Database::open(testDatabase().connectionString(), &error);
        if (!conn) {
            errors[i] = error;
            return;
        }
        while (!go) std::this_thread::yield();
        CatalogueSession session;
        try {
            for (int k = 0; k < kEach; ++k) {
                folium::db::Transaction tx(*conn);
                const Outcome<QString> r = GetControlNo(*conn, session);
                if (r.hasNotice()) {
                    errors[i] = r.message();
                    return;
                }
                conn->execute("insert into sm (kzh) values (?)", {r.value});
                tx.commit();
                numbers[i] << r.value;
            }
        } catch (const folium::db::DbError& e) {
            errors[i] = e.message();
        }
    };
    std::thread a(catalogue, 0), b(catalogue, 1);
    go = true;
    a.join();
    b.join();
    for (const QString& e : errors) EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    QStringList all = numbers[0] + numbers[1];
    EXPECT_EQ(all.size(), 2 * kEach);
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 2 * kEach);
    for (const QString& n : all) EXPECT_GT(n.toInt(), 9) << n.toStdString();
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 1 + 2 * kEach);
}

// ---- GetBqcs -------------------------------------------------------------------

TEST_P(OperatorTest, LabelSheetDefaultsWhenEmpty) {
    LabelParams p;
    EXPECT_FALSE(GetBqcs(db(), p).has_value());
    EXPECT_EQ(p, LabelParams::defaults());
    EXPECT_TRUE(p.dyfx);
    EXPECT_EQ(p.zzkd, 210);
    EXPECT_EQ(p.zzcd, 297);
    EXPECT_EQ(p.hs, 8);
    EXPECT_EQ(p.ls, 3);
    EXPECT_EQ(p.frnt, "宋体");
    EXPECT_TRUE(p.ftbd);
    EXPECT_EQ(p.ftsz, 12);
    EXPECT_EQ(p.fa + p.za + p.ja, 0);
}

TEST_P(OperatorTest, LabelSheetNullColumnsKeepOrDefault) {
    db().execute("insert into bqcs (dyfx,zzkd,zzcd,hs,ls,frnt,ftbd,ftsz,fa,za,ja) "
                 "values (?,?,?,?,?,?,?,?,?,?,?)",
                 {false, QVariant(QMetaType(QMetaType::Double)), 280.0, 10.0, 4.0,
                  QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::Bool)),
                  QVariant(QMetaType(QMetaType::Int)), 2, 1, QVariant(QMetaType(QMetaType::Int))});
    LabelParams fresh;  // a freshly started program: 0
    EXPECT_FALSE(GetBqcs(db(), fresh).has_value());
    EXPECT_EQ(fresh.zzkd, 0);
    LabelParams loaded = LabelParams::defaults();
    loaded.ftsz = 30;
    loaded.frnt = "黑体";
    GetBqcs(db(), loaded);
    EXPECT_FALSE(loaded.dyfx);
    EXPECT_EQ(loaded.zzkd, 210);  // Null: the value loaded before
    EXPECT_EQ(loaded.zzcd, 280);
    EXPECT_EQ(loaded.hs, 10);
    EXPECT_EQ(loaded.ls, 4);
    EXPECT_EQ(loaded.hj, 10);     // Null: kept
    EXPECT_EQ(loaded.frnt, "宋体");  // Null: the default
    EXPECT_TRUE(loaded.ftbd);
    EXPECT_EQ(loaded.ftsz, 12);
    EXPECT_EQ(loaded.fa, 2);
    EXPECT_EQ(loaded.za, 1);
    EXPECT_EQ(loaded.ja, 0);
}

FOLIUM_DB_TEST_BACKENDS(OperatorTest);

}  // namespace
