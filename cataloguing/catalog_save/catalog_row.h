#pragma once
// The record being catalogued as one row of the catalogue table sm.
//
//   CatalogRecordRequest r{kzh, newSequence, hitZch, copies};
//   CatalogRecordResult w = CreateCatalogRecord(db, session, table, leader, r);
//   for (auto& n : w.notices) show(n);
//   if (w.written) { w.row holds the 26 columns of sm as written; w.kzh the number }
//
// A new record (kzh "0" or empty) first removes the rows left with kzh "0",
// then draws its control number (GetControlNo) and is inserted in one
// transaction, so two workstations saving at once are served one after the
// other and never share a number; the sequence number is drawn under the
// same lock. A record with a number rewrites its row only while the row still
// holds what the window read (request.asRead, compared through
// db::UpdateAsRead): a row another workstation changed or removed meanwhile is
// left as it is, and the save is refused (rowChanged, no notice: the caller
// reads the row anew and tells).
// The number goes into the record's 001 before the record text is made, so the
// stored text carries it.
//
// The columns taken from the record follow it: a field that is no longer in
// the record leaves its columns empty (a removed 225 empties csm and cszz);
// a missing or empty 010$d stores price 0, a missing or empty 101$a "chi",
// an 801$c that is no date stores today. bc is not written here, nor the number
// of copies (bkcnt): a new record starts at 0, a record rewritten keeps the
// number it holds (compared as read), and StoreCopyCount writes it once the
// copies are stored.

#include "cataloguing/routines/catalogue_session.h"
#include "common/db/guard/recordset.h"
#include "common/notice/notice.h"
#include "cataloguing/marc/field_table.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace folium::db {
class Database;
}

namespace folium::catsave {

// The columns of sm, in their fixed order (positions 0 to 25).
const QStringList& catalogueColumns();

// The columns that follow the record's fields, by name: isbn, jg, yz, sm,
// zzmc, cbd, cbs, cbn, ym, lx, kb, fj, csm, cszz, fz, flh, bmrq, each from the
// first row of its tag and code. `today` is the date for an 801$c that is no date. A price that is no amount adds its
// notice.
QVariantMap MarcColumns(const marc::MarcFieldTable& table, const QDate& today, QList<Notice>* notices);

// The class number the record carries (the first 690$a row), as stored in flh.
QString RecordClassNumber(const marc::MarcFieldTable& table);

struct CatalogRecordRequest {
    QString kzh;               // "0" or empty: a new record
    bool newSequence = true;   // true: zch from get_zch; false: hitZch
    QVariant hitZch;           // the current hit row's zch
    // Columns a form fills itself (the simple editor's template): by name,
    // they replace what the record gives; "bc" is written only from here.
    // The control number and the sequence number are never taken from here.
    QVariantMap columns;
    // A record with a number: its sm row as the window read it (the hit row,
    // column name in lower case to value). Required for such a record.
    QVariantMap asRead;
};

struct CatalogRecordResult {
    bool written = false;
    QString kzh;                // the row's control number
    QVariantList row;           // the 26 columns as written, in column order
    db::Recordset saved;        // the same row, read inside the save: what the window read now
    bool rowChanged = false;    // refused: another workstation changed or removed the row
    QList<Notice> notices; // in the order they arose
};

// The record's number of copies (bkcnt), counted from the copies stored by the
// statement that writes it, in the caller's transaction after the copies are
// written. The record's row is locked first: a copy another connection is adding
// to the record holds the row through its reference, so it is in the count, or
// waits until the caller's transaction is over.
void StoreCopyCount(db::Database& db, const QString& kzh);

// The record's row read back into result.saved and result.row: the window's hit
// row as written, and what its next save compares with.
void ReadRowAsWritten(db::Database& db, CatalogRecordResult& result);

inline constexpr const char* kCreateError = "保存书目错误：";

CatalogRecordResult CreateCatalogRecord(db::Database& db, cat::CatalogueSession& session,
                                        marc::MarcFieldTable& table, marc::Leader& leader,
                                        const CatalogRecordRequest& request);

}  // namespace folium::catsave
