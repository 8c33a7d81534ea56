// The parameter table of a new database: the two number lengths, the lists the
// programs need before they can work, and room for the lists to grow.
//
// A list keeps item k in the k-th row (by id). Most list editors rewrite their
// column in the rows that exist and never add rows, so the table is delivered
// with kParaRows rows: that is how long such a list can grow.

#include "common/db/db_error.h"
#include "common/db/setup/seed/seed_rows.h"
#include "common/money/money.h"


namespace folium::db::seed {

using folium::Money;

namespace {

constexpr int kParaRows = 100;

constexpr int kBookBarcodeLength = 7;  // row 1
constexpr int kReaderCardLength = 7;   // row 2

const QStringList kLocations = {QStringLiteral("基本书库")};

const QStringList kCopyStatuses = {
    QStringLiteral("馆藏"), QStringLiteral("借出"),   QStringLiteral("损坏"),
    QStringLiteral("丢失"), QStringLiteral("不外借"), QStringLiteral("预借"),
};

const QStringList kReaderUnits = {QStringLiteral("本单位")};

// A reader type with its lending rules, stored in the row of its name.
struct ReaderType {
    QString name;
    int loanQuota;         // zdjs
    int loanDays;          // jrrq
    int renewals;          // xjcs
    int reservations;      // yjsl
    int reservationDays;   // yjts
    QString damageFactor;  // pl: fine = price x factor
    QString lossFactor;    // pl1
    Money overduePerDay;   // pl2
    int withoutCard;       // wz
    int mayReserve;        // ws
};

const QList<ReaderType> kReaderTypes = {
    {QStringLiteral("普通读者"), 5, 30, 1, 3, 7, QStringLiteral("1.00"), QStringLiteral("2.00"),
     Money::fromCents(10), 0, 1},
};

// Main classes of the Chinese Library Classification, as patterns of their
// class numbers for the printing and export choice lists.
const QString kMainClassLetters = QStringLiteral("ABCDEFGHIJKNOPQRSTUVXZ");

// Cataloguing lists offered by the simple cataloguing editor. An item may read
// code=description; the editor then enters the code.
const QStringList kSizes = {QStringLiteral("26cm"), QStringLiteral("21cm"), QStringLiteral("19cm"),
                            QStringLiteral("23cm"), QStringLiteral("29cm")};
const QStringList kDocumentTypes = {QStringLiteral("普通图书"), QStringLiteral("工具书"),
                                    QStringLiteral("教材"), QStringLiteral("期刊合订本"),
                                    QStringLiteral("电子出版物")};
const QStringList kLanguages = {QStringLiteral("chi=中文"), QStringLiteral("eng=英文"),
                                QStringLiteral("jpn=日文"), QStringLiteral("rus=俄文"),
                                QStringLiteral("ger=德文"), QStringLiteral("fre=法文")};
const QStringList kEditions = {QStringLiteral("第1版"), QStringLiteral("第2版"),
                               QStringLiteral("第3版"), QStringLiteral("修订版"),
                               QStringLiteral("增订版")};

QVariant item(const QStringList& list, int k) {
    return k < list.size() ? QVariant(list.at(k)) : QVariant();
}

}  // namespace

void seedParameters(Database& db) {
    const QStringList columns = {
        QStringLiteral("hmcd"), QStringLiteral("gcdz"), QStringLiteral("kb"),
        QStringLiteral("wxlx"), QStringLiteral("yz"),   QStringLiteral("bb"),
        QStringLiteral("gczt"), QStringLiteral("dzlx"), QStringLiteral("zdjs"),
        QStringLiteral("jrrq"), QStringLiteral("xjcs"), QStringLiteral("yjsl"),
        QStringLiteral("yjts"), QStringLiteral("pl"),   QStringLiteral("pl1"),
        QStringLiteral("pl2"),  QStringLiteral("wz"),   QStringLiteral("ws"),
        QStringLiteral("dzdw"), QStringLiteral("flh1"),
    };

    QList<QVariantList> rows;
    for (int k = 0; k < kParaRows; ++k) {
        QVariant length;
        if (k == 0) length = kBookBarcodeLength;
        if (k == 1) length = kReaderCardLength;

        QVariantList type(11);  // dzlx and its ten rule columns, Null when no type
        if (k < kReaderTypes.size()) {
            const ReaderType& t = kReaderTypes.at(k);
            type = {t.name,         t.loanQuota,    t.loanDays,      t.renewals,
                    t.reservations, t.reservationDays, t.damageFactor, t.lossFactor,
                    t.overduePerDay.toDbValue(), t.withoutCard, t.mayReserve};
        }

        QVariant pattern;
        if (k < kMainClassLetters.size()) pattern = kMainClassLetters.mid(k, 1) + QLatin1Char('%');

        QVariantList row = {length,          item(kLocations, k), item(kSizes, k),
                            item(kDocumentTypes, k), item(kLanguages, k), item(kEditions, k),
                            item(kCopyStatuses, k)};
        row += type;
        row << item(kReaderUnits, k) << pattern;
        rows << row;
    }
    insertRows(db, QStringLiteral("para"), columns, rows);

    // The number lengths are looked up by id 1 and 2; a table that did not
    // number its rows from 1 would leave every program without them.
    const QString sql = QStringLiteral("select id, hmcd from para where id in (1, 2) order by id");
    int found = 0;
    for (const QVariantList& row : db.select(sql).rows) {
        const int expected = row.value(0).toInt() == 1 ? kBookBarcodeLength : kReaderCardLength;
        if (row.value(1).toInt() != expected) break;
        ++found;
    }
    if (found != 2)
        throw DbError(QStringLiteral("para rows 1 and 2 do not hold the number lengths; "
                                     "the table was not empty when it was seeded"),
                      sql);
}

}  // namespace folium::db::seed
