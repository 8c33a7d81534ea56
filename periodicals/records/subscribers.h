#pragma once
// Subscribers (table qkdh) and the expected copies of a periodical's issues
// (table ddgl through the routine upd_qksl).
//
// A subscriber is a number and name that recur in one row per periodical
// subscribed. Saving a subscriber, or deleting one of several, recounts what
// every issue of the periodical's year expects:
//
//   ExpectedCopiesRun run{qkid, 2026, issuesPerYear(frequency)};
//   saveSubscriber(db, s, run);                  // row and recount in one transaction
//   deleteSubscriber(db, s.id, run);             // recount only while others remain
//
// For issue q the expected copies are the sum of the copies of the subscribers
// whose issue count reaches q (every subscriber of the periodical, whatever his
// subscription date), for q = 1 .. issues per year.

#include "common/db/search/column_width.h"
#include "common/money/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::periodicals {

// One qkdh row; its columns in table order.
struct Subscriber {
    int id = 0;
    QString dhhm;  // subscriber number
    QString dhxm;  // subscriber name
    int qkbh = 0;  // periodical id
    QDate dysj;    // subscription date
    std::optional<int> dyqs;  // issues subscribed
    std::optional<int> dysl;  // copies per issue
    std::optional<Money> je;  // amount
    QString bz;

    // Fields 1 to 8 as the grid shows them (the date "yyyy-MM-dd", the amount as
    // plain text "272", Null as "").
    QStringList texts() const;
};

// The subscribers of a periodical, in the order they were entered.
QList<Subscriber> readSubscribers(db::Database& db, int qkid);

// The subscriber numbers and names known in qkdh (distinct pairs), for the
// two lists of the subscription form: an empty or Null value is left out of
// its own list only, so the two lists need not pair up.
struct KnownSubscribers {
    QStringList numbers;
    QStringList names;
};
KnownSubscribers knownSubscribers(db::Database& db);

// Whether another subscriber of the periodical (not the row `exceptId`) has
// this number (both compared without blanks at either end).
bool numberTaken(const QList<Subscriber>& subscribers, const QString& number, int exceptId);

// The fields of the subscriber search (the list "姓　　名", "订户编号"): the field
// an entry names (any other entry: the name) and the column of qkdh it looks in,
// for the search box's width.
enum class SubscriberField { Name, Number };
SubscriberField subscriberField(const QString& entry);
db::TextColumn searchedColumn(SubscriberField field);

// Which expected copies a recount stores: the periodical, the year of its
// ddgl rows and the issues a year its frequency gives.
struct ExpectedCopiesRun {
    int qkid = 0;
    int year = 0;
    int issues = 0;
};

// The expected copies of issues 1 .. issues of `subscribers`. A sum beyond 16
// bits throws NumberError ("溢出"), a subscriber without issue count or copies
// NumberError ("类型不匹配").
QList<qint16> expectedCopies(const QList<Subscriber>& subscribers, int issues);

// Recounts the periodical's issues for the run's year from its subscribers in
// the database: one upd_qksl call per issue, all in one transaction.
void calc_ydsl(db::Database& db, const ExpectedCopiesRun& run);

// Stores the subscriber (a new row when s.id is 0, whose id is then filled in)
// and recounts, all or nothing. A stored subscriber is written only while its row
// still holds what `asRead` (the row as the form read it) holds; otherwise nothing
// is written and db::RowChangedError is thrown.
void saveSubscriber(db::Database& db, Subscriber& s, const ExpectedCopiesRun& run, const Subscriber& asRead = {});

// Deletes the subscriber row while it still holds `asRead` (the row as the form
// read it; db::RowChangedError, nothing deleted, when another workstation changed or
// deleted it); when other subscribers of the periodical remain and a run is given,
// recounts with them, all or nothing. Deleting the only subscriber leaves the stored
// expected copies as they were.
void deleteSubscriber(db::Database& db, const Subscriber& asRead, const std::optional<ExpectedCopiesRun>& run);

}  // namespace folium::periodicals
