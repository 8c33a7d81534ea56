#pragma once
// Order heads (table tsdd) and order lines (table yelk) as the acquisitions
// program reads and writes them.
//
// A line belongs to the head whose id, written as decimal text, is its ddph
// (head 12 owns the lines with ddph "12"). Heads and lines are read in the
// order they were made (by id). yssl starts at 0 (the column's default) and
// only acceptance (acceptance.h) adds to it; dgy is never written.
//
//   const QList<OrderHead> heads = readHeads(db);
//   OrderHead h{...};  h.id = insertHead(db, h);
//   OrderLine l{...};  l.ddph = QString::number(h.id);  l.id = insertLine(db, l);
//   deleteHead(db, h)  -> false while the head has lines (nothing deleted)
//
// Database failures throw db::DbError.

#include "common/money/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::acq {

struct OrderHead {
    QString ph;    // batch number
    QString ddbh;  // order number
    QString gys;   // supplier
    QString lxr;   // contact
    QString dh;    // phone
    QDate dgrq;    // order date
    QDate dhrq;    // arrival date
    QString cgy;   // buyer: the operator who made the head
    int id = 0;
    // Set for a head no longer there that lines still name (rows an older version
    // left, kept by the upgrade): the ddph they carry; all else is empty.
    std::optional<QString> goneKey;
    bool operator==(const OrderHead&) const = default;
};

struct OrderLine {
    QString ddph;  // the head's id as text
    QString sm;    // title
    QString zzmc;  // author
    QString isbn;
    QString cbs;   // publisher
    QString wxlx;  // document type
    QString yz;    // language
    Money jg;      // unit price
    qint16 sl = 0;    // quantity ordered
    Money je;         // amount
    qint16 yssl = 0;  // quantity accepted so far (read only; never written here)
    int id = 0;
    bool operator==(const OrderLine&) const = default;
};

// The head key as a line stores it.
inline QString headKey(int headId) { return QString::number(headId); }
// The ddph of the head's lines (a head gone: the one they carry).
inline QString lineKey(const OrderHead& head) { return head.goneKey ? *head.goneKey : headKey(head.id); }

QList<OrderHead> readHeads(db::Database& db);
// The heads, then one entry for each ddph that lines carry and no head is
// (OrderHead::goneKey), in text order: the ordering form lists them so that such
// lines can be seen and deleted.
QList<OrderHead> readHeadsAndGone(db::Database& db);
// The heads that own at least one line (ddph equal to the id as text).
QList<OrderHead> readHeadsWithLines(db::Database& db);
// Inserts the head (its id is ignored); returns the id the database gave it.
int insertHead(db::Database& db, const OrderHead& head);
// Writes every column but id into the head with head.id, while it still holds what
// `asRead` holds; otherwise (changed by another workstation, or gone) nothing is
// written and db::RowChangedError is thrown (common/db/guard/row_as_read.h).
void updateHead(db::Database& db, const OrderHead& asRead, const OrderHead& head);
// Deletes the head read as `asRead` only while no line belongs to it: compared,
// counted and deleted in one transaction under the head's lock. False when it has
// lines; db::RowChangedError when another workstation changed or deleted it since
// it was read (nothing deleted).
bool deleteHead(db::Database& db, const OrderHead& asRead);

// The lines whose ddph is exactly `ddph`.
QList<OrderLine> readLines(db::Database& db, const QString& ddph);
// Inserts the line (its id and yssl are ignored: yssl starts at 0); returns the new id.
// A line of a head (ddph a head's id) goes in under the head's lock, and only while
// the head is there: db::RowChangedError when another workstation deleted it.
int insertLine(db::Database& db, const OrderLine& line);
// Writes ddph .. je into the line with line.id (yssl is left as stored: acceptance
// meanwhile is no conflict), on the terms of updateHead.
void updateLine(db::Database& db, const OrderLine& asRead, const OrderLine& line);
// Deletes the line read as `asRead` while it still holds what was read, its accepted
// count included; db::RowChangedError (nothing deleted) when another workstation
// changed, accepted copies of or deleted it meanwhile.
void deleteLine(db::Database& db, const OrderLine& asRead);

// What the supplier, contact and phone lists offer: each distinct
// (gys, lxr, dh) of the heads in the order of their first head, each list
// skipping its own empty values (so the lists line up only while no row had an
// empty contact or phone). All three empty when there are no heads.
struct SupplierLists {
    QStringList suppliers;
    QStringList contacts;
    QStringList phones;
};
SupplierLists supplierLists(db::Database& db);

}  // namespace folium::acq
