#pragma once
// A database with the suite's tables and a folder for exchange files; rows of
// the catalogue and the pool written as the cataloguing editors leave them.

#include "cataloguing/exchange/transfer.h"

#include "common/db/testing/test_database.h"
#include "common/money/money.h"

#include <QTemporaryDir>

namespace folium::exchange::testing {

inline const QDate kDay1(2026, 12, 1);
inline const QDate kDay2(2026, 12, 14);

// A record text as the editor writes it: quotes inside, GBK text, the ISO 2709
// separators, nothing trimmable at either end.
inline QString recordText(const QString& title) {
    return QStringLiteral("00098nam0 2200049   450 ") + QStringLiteral("200003000000\x1e") +
           QStringLiteral("1 \x1f""a") + title + QStringLiteral(" \"注\" 'x'\x1e\x1d");
}

struct Record {
    QVariant title;
    QString isbn;
    qint64 cents = 0;
    QString czy;
    QString author = QStringLiteral("曹雪芹");
};

class ExchangeTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString file(const char* name = "bm.dat") const { return dir.filePath(QString::fromUtf8(name)); }

    void addCatalogue(const QString& kzh, const Record& r) {
        db().execute("insert into sm (kzh,sm,zzmc,isbn,flh,zch,jg,czy,bmrq,marc,bkcnt) values (?,?,?,?,?,?,?,?,?,?,?)",
                     {kzh, r.title, r.author, r.isbn, QStringLiteral("I24"), QStringLiteral("15"),
                      Money::fromCents(r.cents).toDbValue(), r.czy, QDate(2020, 5, 6),
                      recordText(r.title.toString()), 2});
    }
    void addPool(const Record& r) {
        db().execute("insert into tsm (kzh,sm,zzmc,isbn,zch,jg,czy,bmrq,marc) values ('0',?,?,?,'0',?,?,?,?)",
                     {r.title, r.author, r.isbn, Money::fromCents(r.cents).toDbValue(),
                      r.czy.isEmpty() ? QVariant() : QVariant(r.czy), QDate(2021, 1, 2), recordText(r.title.toString())});
    }

    // The file's rows, by row number, as one text per row ("title|isbn|...").
    QStringList fileRows(const QString& path, const QString& columns) {
        auto f = db::Database::openReadOnly(db::ConnectionString::sqlite(path));
        EXPECT_TRUE(f);
        QStringList rows;
        if (!f) return rows;
        const db::ResultTable t = f->select(QStringLiteral("select ") + columns + QStringLiteral(" from tsm order by id"));
        for (int r = 0; r < t.rowCount(); ++r) {
            QStringList values;
            for (int c = 0; c < t.columnCount(); ++c) values << t.value(r, c).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    QStringList poolRows(const QString& columns) {
        const db::ResultTable t = db().select(QStringLiteral("select ") + columns + QStringLiteral(" from tsm order by id"));
        QStringList rows;
        for (int r = 0; r < t.rowCount(); ++r) {
            QStringList values;
            for (int c = 0; c < t.columnCount(); ++c) values << t.value(r, c).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    QTemporaryDir dir;
};

}  // namespace folium::exchange::testing
