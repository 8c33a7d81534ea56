#pragma once
// The operator's barcode range and Z39.50 server, and issuing barcodes.
//
//   LoadBarcodeRange(db, s)  s.barcodeEnd / s.barcodeCur from [user].tmh2 / tmh3
//                            (empty text for Null or no row); notice with the reason
//                            on failure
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
//                            Reaching s.barcodeEnd, or a number not above 0, gives the
//                            notice "当前设置的条码号已用完，请重新设置！" (the latter
//                            with empty text). Failure: "GetTmh Error:" + reason.
//
// The stored counter [user].tmh3 moves on in the database only, never back and never
// from a session's copy: one operator may catalogue on several workstations at once.
//   FurtherBarcode(step, a, b)  of two barcodes, the one further on in the direction
//                            of the step (+1 up, -1 down); a text that is no number
//                            loses; a when both are equal or neither is a number
//   CatchUpBarcodeCounter(db, s)  before barcodes are issued: s.barcodeCur moves on to
//                            the stored counter when another workstation of the
//                            operator stored further (never back); s.barcodeEnd
//                            from the stored range. Notice with the reason on failure
//   TakeBarcodeCounter(db, s, barcodes)  in the transaction of a save that stores new
//                            copies with these barcodes: the stored counter, read
//                            under the operator row's lock, moves on to the furthest
//                            of them that this session's generator has reached
//                            (between the stored counter and s.barcodeCur); barcodes
//                            typed beyond it, or behind the stored counter, leave it.
//                            Returns the stored counter after it (empty when none).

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

QString FurtherBarcode(int step, const QString& a, const QString& b);
std::optional<Notice> CatchUpBarcodeCounter(db::Database& db, CatalogueSession& session);
QString TakeBarcodeCounter(db::Database& db, const CatalogueSession& session, const QStringList& barcodes);

}  // namespace folium::cat
