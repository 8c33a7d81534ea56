/*
 * Seeds the every-window fixture database. fillFixture inserts the given operator, then fixed
 * rows: readers, titles, copies, loans, a reservation, a fine, a returned loan, a publisher and a
 * log entry, each through db.execute with positional parameters. The rows refer to each other by
 * shared keys (card numbers in dzzh, barcodes in tmh, kzh), so changing one key means changing it
 * in every row that names it. Amounts go in as cents through Money, and the password as its hash.
 */
#include "common/forms/testing/window_fixture.h"

#include "common/auth/password_hash.h"
#include "common/db/database.h"
#include "common/money/money.h"

#include <QHash>

namespace folium::ui::testing {

namespace {

// Hashing is slow on purpose: once per test process.
QString hashOf(const QString& password) {
    static QHash<QString, QString> hashes;
    // Looks up first and inserts only on a miss, so the iterator points at the cached hash either
    // way; a second fillFixture with the same password reuses it.
    auto it = hashes.find(password);
    if (it == hashes.end()) it = hashes.insert(password, auth::hashPassword(password));
    return *it;
}

// Every amount in the fixture passes through Money::fromCents and toDbValue here, e.g. 4500 cents
// for each price and 150 for the fine.
QVariant cents(qint64 value) {
    return Money::fromCents(value).toDbValue();
}

}  // namespace

// The operator row comes first; op.name is also written into czy of the title, copy and log rows,
// so a different FixtureOperator changes those rows too.
void fillFixture(db::Database& db, const FixtureOperator& op) {
    // Only id, dlm, yhxm, yhmm, tmh1 and tmh2 vary; every other column is a fixed literal in the
    // statement for any operator passed.
    db.execute(QStringLiteral("insert into \"user\" (id, dlm, yhxm, yhmm, zt, cg, bm, jimu, lt, gaxu, qiro, wopa, "
                              "maxrnt, zrnt, tmh1, tmh2, zdtm) values (?, ?, ?, ?, 0, 1, 1, 1, 1, 1, 1, 1, 5, 5, ?, ?, 1)"),
               {op.id, op.login, op.name, hashOf(op.password), QStringLiteral("0000100"), QStringLiteral("0000999")});

    const QString type = QStringLiteral("普通读者");
    const QString unit = QStringLiteral("本单位");
    struct Reader {
        const char* card;
        const char* name;
        const char* status;
        qint64 arrears;
    };
    // Reader 0000002 carries 150 cents of arrears, matching the fine row below for the same card;
    // reader 0000003 has the lost-card status and also gets its own dzbz row.
    for (const Reader& r : {Reader{"0000001", "张三", "有效", 0}, Reader{"0000002", "李四", "有效", 150},
                            Reader{"0000003", "王五", "挂失", 0}})
        db.execute(QStringLiteral("insert into reader (dzzh, dzxm, qkje, zt, sex, dzdw, dzlx, bzrq, yxq) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(r.card), QString::fromUtf8(r.name), cents(r.arrears), QString::fromUtf8(r.status),
                    QStringLiteral("男"), unit, type, QDate(2025, 9, 1), QDate(2027, 7, 31)});
    // Mirrors reader 0000003 with the same name, sex, dzlx and yxq as its reader row.
    db.execute(QStringLiteral("insert into dzbz (dzzh, dzxm, sex, dzlx, yxq) values (?, ?, ?, ?, ?)"),
               {QStringLiteral("0000003"), QStringLiteral("王五"), QStringLiteral("男"), type, QDate(2027, 7, 31)});

    struct Title {
        const char* kzh;
        const char* title;
        const char* author;
        const char* isbn;
        const char* cls;
    };
    // Both ISBNs start with 7-02-, the prefix the chuban row below holds; zch is filled with the
    // title's kzh.
    for (const Title& t : {Title{"1", "红楼梦", "曹雪芹", "7-02-000220-X", "I242.4"},
                           Title{"2", "围城", "钱钟书", "7-02-002365-7", "I246.5"}})
        db.execute(QStringLiteral("insert into sm (kzh, sm, zzmc, isbn, cbd, cbs, cbn, flh, zch, zzm, jg, czy, bmrq) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(t.kzh), QString::fromUtf8(t.title), QString::fromUtf8(t.author),
                    QString::fromLatin1(t.isbn), QStringLiteral("北京"), QStringLiteral("人民文学出版社"),
                    QStringLiteral("1996"), QString::fromLatin1(t.cls), QString::fromLatin1(t.kzh), QStringLiteral("C18"),
                    cents(4500), op.name, QDate(2026, 2, 1)});
    // The single tsm row uses kzh 0 and zch 0, a key no sm title uses.
    db.execute(QStringLiteral("insert into tsm (kzh, sm, zzmc, isbn, cbs, flh, zch) values (?, ?, ?, ?, ?, ?, ?)"),
               {QStringLiteral("0"), QStringLiteral("平凡的世界"), QStringLiteral("路遥"), QStringLiteral("7-5302-0000-0"),
                QStringLiteral("北京十月文艺出版社"), QStringLiteral("I247.5"), QStringLiteral("0")});

    struct Copy {
        const char* barcode;
        const char* kzh;
        const char* status;
    };
    // Copies 0000002 and 0000004 are marked on loan and are exactly the barcodes given lt rows
    // below; the other two are on the shelf, and every copy is priced at 4500 cents.
    for (const Copy& c : {Copy{"0000001", "1", "馆藏"}, Copy{"0000002", "1", "借出"}, Copy{"0000003", "2", "馆藏"},
                          Copy{"0000004", "2", "借出"}})
        db.execute(QStringLiteral("insert into scxx (kzh, tmh, jc, cz, jg, tj, czy, rkrq, zt) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(c.kzh), QString::fromLatin1(c.barcode), QString(), QStringLiteral("基本书库"),
                    cents(4500), cents(0), op.name, QDateTime(QDate(2026, 2, 1), QTime(10, 0)),
                    QString::fromUtf8(c.status)});
    // Copy 0000002 is lent to reader 0000001, and its yhrq falls after kFixtureNow, so this loan
    // is not overdue.
    db.execute(QStringLiteral("insert into lt (tmh, dzzh, jcrq, yhrq) values (?, ?, ?, ?)"),
               {QStringLiteral("0000002"), QStringLiteral("0000001"), QDate(2026, 3, 1), QDate(2026, 3, 31)});
    // Copy 0000004 is lent to reader 0000002, and its yhrq lies 34 days before kFixtureNow: the
    // one overdue loan.
    db.execute(QStringLiteral("insert into lt (tmh, dzzh, jcrq, yhrq) values (?, ?, ?, ?)"),
               {QStringLiteral("0000004"), QStringLiteral("0000002"), QDate(2026, 1, 5), QDate(2026, 2, 4)});
    // Reader 0000001 reserves copy 0000004, which is on loan to reader 0000002; ssh joins title
    // 2's class number and its kzh.
    db.execute(QStringLiteral("insert into tsyj (dzzh, tmh, tm, ssh, yyrq, sxrq) values (?, ?, ?, ?, ?, ?)"),
               {QStringLiteral("0000001"), QStringLiteral("0000004"), QStringLiteral("围城"), QStringLiteral("I246.5/2"),
                QDate(2026, 3, 5), QDate(2026, 3, 20)});
    // The fine on copy 0000003 against reader 0000002: fkje and qkje are both 150 cents, equal to
    // that reader's qkje.
    db.execute(QStringLiteral("insert into fk (tmh, dzzh, fklb, fkje, fkrq, qkje) values (?, ?, ?, ?, ?, ?)"),
               {QStringLiteral("0000003"), QStringLiteral("0000002"), QStringLiteral("图书超期"), cents(150),
                QDate(2026, 2, 20), cents(150)});
    // The history row of copy 0000003: its hsrq is the same day as the fine's fkrq above.
    db.execute(QStringLiteral("insert into ltjl (tmh, dzzh, jsrq, hsrq) values (?, ?, ?, ?)"),
               {QStringLiteral("0000003"), QStringLiteral("0000002"), QDate(2026, 1, 5), QDate(2026, 2, 20)});
    db.execute(QStringLiteral("insert into chuban (cb_sbookno, cb_publish, cb_pplace) values (?, ?, ?)"),
               {QStringLiteral("7-02-"), QStringLiteral("人民文学出版社"), QStringLiteral("北京")});
    db.execute(QStringLiteral("insert into log (czy, rq, sj, cz, xt, bz) values (?, ?, ?, ?, ?, ?)"),
               {op.name, QDate(2026, 3, 9), QStringLiteral("08:00:00"), QStringLiteral("进入"), QStringLiteral("图书流通"),
                QString()});
}

}  // namespace folium::ui::testing
