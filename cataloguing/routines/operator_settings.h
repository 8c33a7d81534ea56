#pragma once
// The operator's barcode range and Z39.50 server, and issuing barcodes.
//
//   LoadBarcodeRange(db, s)  s.barcodeStart / s.barcodeEnd / s.barcodeCur from
//                            [user].tmh1 / tmh2 / tmh3, read in one statement (empty
//                            text for Null or no row), the counter also as the one
//                            read; notice with the reason on failure
//   InitParameter(db, s)     s.autoBarcode from [user].zdtm (no row or 0: off; any
//                            other value, Null too: on, then LoadBarcodeRange); with
//                            mserver >= 100 the server at position mserver mod 100
//                            of marc_server (id order) into s.z39; Null/blank mserver
//                            or below 100 leaves s.z39 as it was. Returns the
//                            notices to show, in order: a failed range read is
//                            reported and the server is still read; a failure
//                            after that gives "INIT PARAMETRE ERROR:" + reason
//   GetTmh(s)                the next barcode: s.barcodeCur + s.barcodeStep padded
//                            with zeros to s.barcodeLen (never cut); empty when
//                            automatic barcodes are off or no current number.
//                            Never a number outside the range s.barcodeStart ..
//                            s.barcodeEnd (a bound that is no number does not
//                            count): the last number of the range in the step's
//                            direction is issued with the notice
//                            "当前设置的条码号已用完，请重新设置！", a number beyond
//                            it (also from a current number already outside) is not
//                            issued: empty text, the same notice, s.barcodeCur as it
//                            was. A number not above 0: empty text, the notice, and
//                            s.barcodeCur becomes that number unpadded. Failure:
//                            "GetTmh Error:" + reason.
//
// The stored counter [user].tmh3 moves on in the database only, never back and never
// from a session's copy: one operator may catalogue on several workstations at once.
// Saves only move it on; a stored counter behind the one a desk last read
// (s.barcodeCounterRead) was set anew in the cataloguing parameters, and is then the
// desk's new start whatever the desk holds.
//   FurtherBarcode(step, a, b)  of two barcodes, the one further on in the direction
//                            of the step (+1 up, -1 down); a text that is no number
//                            loses; a when both are equal or neither is a number
//   FollowStoredCounter(s, stored)  s takes the stored range; s.barcodeCur moves on to
//                            the stored counter, or goes to it when it was set anew
//   CatchUpBarcodeCounter(db, s)  before barcodes are issued: the range and the
//                            counter read in one statement, then FollowStoredCounter.
//                            Notice with the reason on failure
//   TakeBarcodeCounter(db, s, barcodes)  in the transaction of a save that stores new
//                            copies with these barcodes: the range and the counter,
//                            read under the operator row's lock; the counter moves on
//                            to the furthest of them that this session's generator
//                            has reached (between the stored counter and
//                            s.barcodeCur) inside the stored range; barcodes typed
//                            beyond it, behind the stored counter or outside the range
//                            leave it, and so do all of them when the counter was set
//                            anew since the session read it. Returns the stored range
//                            and counter after it (empty texts when there is no row).

#include "cataloguing/routines/catalogue_session.h"
#include "common/notice/notice.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::cat {

inline constexpr const char* kBarcodesUsedUp = "当前设置的条码号已用完，请重新设置！";

std::optional<Notice> LoadBarcodeRange(db::Database& db, CatalogueSession& session);
QList<Notice> InitParameter(db::Database& db, CatalogueSession& session);
Outcome<QString> GetTmh(CatalogueSession& session);

// The operator's range and counter as stored ([user].tmh1, tmh2, tmh3).
struct StoredBarcodes {
    QString start, end, counter;
};

QString FurtherBarcode(int step, const QString& a, const QString& b);
void FollowStoredCounter(CatalogueSession& session, const StoredBarcodes& stored);
std::optional<Notice> CatchUpBarcodeCounter(db::Database& db, CatalogueSession& session);
StoredBarcodes TakeBarcodeCounter(db::Database& db, const CatalogueSession& session, const QStringList& barcodes);

}  // namespace folium::cat
