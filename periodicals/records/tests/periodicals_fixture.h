/*
 * Gives the periodical tests a database fixture whose SetUp registers the periodical routines on
 * the process-wide procedure registry, after the base fixture's own setup, so tests can call them
 * by name. Helpers enter a monthly journal with a fixed price and fee, build a subscriber or store
 * one with a recount of its year, insert raw ddgl issue rows, and read back a year's expected
 * copies in issue order. Tests build their data through these helpers and then compare against
 * expected().
 */
#pragma once
// A database with the periodicals routine registered, and short ways to enter
// periodicals, subscribers and issue rows.

#include "periodicals/records/catalogue.h"
#include "periodicals/records/periodical_routines.h"
#include "periodicals/records/subscribers.h"

#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"

namespace folium::periodicals {

class PeriodicalsTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        // The base fixture must run first; registration follows on the shared registry instance.
        DbTest::SetUp();
        registerPeriodicalRoutines(db::ProcedureRegistry::instance());
    }

    int addPeriodical(const QString& name, const QString& frequency = QStringLiteral("月　刊"),
                      const QString& code = QStringLiteral("2-1")) {
        Periodical p;
        p.bkmc = name;
        p.yfdh = code;
        p.wxlx = QStringLiteral("期刊");
        p.fxlb = frequency;
        // These are a price of 10.50 and a delivery fee of 20.00, kept in cents.
        p.dj = Money::fromCents(1050);
        p.tdf = Money::fromCents(2000);
        return insertPeriodical(db(), p);
    }

    Subscriber subscriber(int qkid, const QString& number, const QString& name, QDate date, int issues, int copies,
                          qint64 cents = 27200) {
        Subscriber s;
        s.qkbh = qkid;
        s.dhhm = number;
        s.dhxm = name;
        s.dysj = date;
        s.dyqs = issues;
        s.dysl = copies;
        // 27200 cents matches the defaults: 12 issues × 10.50 × 2 copies + 20.00 fee = 272.00. The
        // amount is taken as given here, not computed.
        s.je = Money::fromCents(cents);
        return s;
    }

    // Stores the subscriber and recounts the periodical's year of `date`.
    int subscribe(int qkid, const QString& number, const QString& name, QDate date, int issues, int copies,
                  int issuesPerYear = 12, qint64 cents = 27200) {
        Subscriber s = subscriber(qkid, number, name, date, issues, copies, cents);
        // The run names the periodical, the year of `date` and the issues a year, which decide
        // which year's rows are recounted. The default of 12 fits the monthly frequency
        // addPeriodical uses.
        saveSubscriber(db(), s, {qkid, date.year(), issuesPerYear});
        // This is the id the save left in s.
        return s.id;
    }

    // ydsl and sdsl are QVariants, so a test can store Null in them.
    void addIssue(int qkid, int year, int qs, QVariant ydsl, QVariant sdsl, int zdbj = 0) {
        db().execute(QStringLiteral("insert into ddgl (qkbh,nf,qs,ydsl,sdsl,zdbj) values (?,?,?,?,?,?)"),
                     {qkid, year, qs, ydsl, sdsl, zdbj});
    }

    QList<int> expected(int qkid, int year) {
        QList<int> out;
        const db::ResultTable t =
            db().select(QStringLiteral("select ydsl from ddgl where qkbh=? and nf=? order by qs"), {qkid, year});
        for (int i = 0; i < t.rowCount(); ++i) out << t.rows[i][0].toInt();
        return out;
    }
};

}  // namespace folium::periodicals
