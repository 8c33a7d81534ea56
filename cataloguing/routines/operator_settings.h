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
//                            The caller writes s.barcodeCur back to [user].tmh3 when
//                            the record is saved.

#include "cataloguing/routines/catalogue_session.h"
#include "common/notice/notice.h"

#include <QList>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::cat {

inline constexpr const char* kBarcodesUsedUp = "当前设置的条码号已用完，请重新设置！";

std::optional<Notice> LoadBarcodeRange(db::Database& db, CatalogueSession& session);
QList<Notice> InitParameter(db::Database& db, CatalogueSession& session);
Outcome<QString> GetTmh(CatalogueSession& session);

}  // namespace folium::cat
