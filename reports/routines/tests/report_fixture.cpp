/*
 * Test fixture for the report routines. Each test starts from the seeded schema, with the clock
 * fixed at kToday and the routines registered, and calls addLibrary to insert the sample readers,
 * copies, loans, fines, re-issued card and weeded copy. printedRows renders a result as text lines
 * for comparison.
 */
#include "report_fixture.h"

#include "reports/routines/report_routines.h"

#include "common/db/guard/procedures.h"
#include "common/money/money.h"

namespace folium::reports::testing {

void ReportTest::SetUp() {
    DbTest::SetUp();
    // The clock scope is created after the base setup and reset before the base teardown, so the
    // fixed time covers the whole test.
    clockScope = std::make_unique<platform::ClockScope>(clock);
    // Registered in every test, so runReport finds the routines whatever order the tests run in.
    registerReportRoutines(db::ProcedureRegistry::instance());
}

void ReportTest::TearDown() {
    clockScope.reset();
    DbTest::TearDown();
}

void ReportTest::addLibrary() {
    // Every reader is a female student; only the card, name, unit, status and the two dates vary.
    auto reader = [&](const char* card, const QString& name, const QString& unit, const QString& status, QDate start,
                      QDate expiry) {
        db().execute("insert into reader (dzzh,dzxm,dzdw,zt,dzlx,sex,bzrq,yxq) values (?,?,?,?,?,?,?,?)",
                     {card, name, unit, status, QStringLiteral("学生"), QStringLiteral("女"), start, expiry});
    };
    reader("0000001", QStringLiteral("张一"), QStringLiteral("一系"), QStringLiteral("有效"), QDate(2025, 9, 1),
           QDate(2027, 1, 1));
    reader("0000002", QStringLiteral("李二"), QStringLiteral("二系"), QStringLiteral("挂失"), QDate(2026, 2, 15),
           QDate(2026, 12, 31));
    reader("0000003", QStringLiteral("王三"), QStringLiteral("二系"), QStringLiteral("有效"), QDate(2025, 9, 1),
           QDate(2027, 1, 1));

    auto copy = [&](const char* barcode, const QString& title, const QString& author, const char* isbn,
                    const char* flh, const char* zch, qint64 cents, const QString& status) {
        // The catalogue key is "K" plus the barcode, e.g. "K1000001", linking the sm row to the
        // scxx row.
        const QString kzh = QStringLiteral("K") + QString::fromLatin1(barcode);
        db().execute("insert into sm (kzh,sm,zzmc,isbn,flh,zch) values (?,?,?,?,?,?)",
                     {kzh, title, author, isbn, flh, zch});
        // An empty status inserts the catalogue row only; copy 1000009 takes this path and is put
        // into tscc instead, as weeded.
        if (status.isEmpty()) return;
        db().execute("insert into scxx (kzh,tmh,jg,zt) values (?,?,?,?)",
                     {kzh, barcode, Money::fromCents(cents).toDbValue(), status});
    };
    copy("1000001", QStringLiteral("红楼梦"), QStringLiteral("曹雪芹"), "7-02-000220-1", "I242", "1", 2050,
         QStringLiteral("借出"));
    copy("1000002", QStringLiteral("三国演义"), QStringLiteral("罗贯中"), "7-02-000221-8", "I242", "2", 3000,
         QStringLiteral("丢失"));
    copy("1000003", QStringLiteral("水浒传"), QStringLiteral("施耐庵"), "7-02-000222-6", "I242", "", 1525,
         QStringLiteral("损坏"));
    copy("1000004", QStringLiteral("围城"), QStringLiteral("钱锺书"), "7-02-000223-4", "I246", "7", 1800,
         QStringLiteral("借出"));
    copy("1000009", QStringLiteral("西游记"), QStringLiteral("吴承恩"), "7-02-000224-2", "I242", "3", 0, QString());
    db().execute("insert into tscc (tmh,kzh,cz,zt,jg,tjrq,tjczy) values (?,?,?,?,?,?,?)",
                 {"1000009", "K1000009", QStringLiteral("基本书库"), QStringLiteral("馆藏"),
                  Money::fromCents(1200).toDbValue(), QDate(2026, 1, 20), QStringLiteral("王馆员")});

    const QString lt = QStringLiteral("insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)");
    db().execute(lt, {"1000001", "0000001", QDate(2026, 3, 1), QDate(2026, 3, 31)});
    // Due 2026-03-03, before kToday 2026-03-10, this is the only overdue current loan; 1000001 is
    // not due until 03-31.
    db().execute(lt, {"1000004", "0000002", QDate(2026, 2, 1), QDate(2026, 3, 3)});
    const QString ltjl = QStringLiteral("insert into ltjl (tmh,dzzh,jsrq,hsrq) values (?,?,?,?)");
    db().execute(ltjl, {"1000001", "0000002", QDate(2026, 1, 5), QDate(2026, 2, 1)});
    db().execute(ltjl, {"1000004", "0000001", QDate(2026, 1, 10), QDate(2026, 3, 5)});
    // Dated 2025, this finished loan lies outside any 2026 period but still counts in reports that
    // ignore dates.
    db().execute(ltjl, {"1000001", "0000003", QDate(2025, 12, 1), QDate(2025, 12, 20)});

    const QString fk = QStringLiteral("insert into fk (tmh,dzzh,fklb,fkje,fkrq,qkje) values (?,?,?,?,?,?)");
    db().execute(fk, {"1000002", "0000002", QStringLiteral("图书丢失"), Money::fromCents(3000).toDbValue(),
                      QDate(2026, 2, 10), Money::fromCents(3000).toDbValue()});
    db().execute(fk, {"1000004", "0000001", QStringLiteral("图书超期"), Money::fromCents(50).toDbValue(),
                      QDate(2026, 3, 5), Money::fromCents(0).toDbValue()});
    db().execute(fk, {"1000003", "0000003", QStringLiteral("图书损坏"), Money::fromCents(1525).toDbValue(),
                      QDate(2026, 3, 6), Money::fromCents(525).toDbValue()});

    // sel_dzbz takes the unit and date from reader 0000002's row, so this card reports 二系 and
    // 2026-02-15.
    db().execute("insert into dzbz (dzzh,dzxm,sex,dzlx,yxq) values (?,?,?,?,?)",
                 {"0000002", QStringLiteral("李二"), QStringLiteral("女"), QStringLiteral("学生"), QDate(2026, 12, 31)});
}

QStringList printedRows(const db::ResultTable& table) {
    QStringList rows;
    for (const QVariantList& row : table.rows) {
        QStringList cells;
        for (const QVariant& v : row) {
            // Money prints through its own toString and dates as yyyy-MM-dd; anything else goes
            // through QVariant::toString, so a Null cell prints empty.
            if (v.metaType() == QMetaType::fromType<Money>())
                cells << v.value<Money>().toString();
            else if (v.typeId() == QMetaType::QDate)
                cells << v.toDate().toString(Qt::ISODate);
            else
                cells << v.toString();
        }
        rows << cells.join(QStringLiteral(" ; "));
    }
    return rows;
}

}  // namespace folium::reports::testing
