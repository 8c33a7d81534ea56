#pragma once
// The cataloguing program's values for its whole run, held in one object that
// the program creates at start and hands to its forms.
//
//   CatalogueSession s;                 login data from the launch line, then
//   s.userId = <id looked up by login name>;
//   s.barcodeLen = LoadUserParams(db, s).value;   also sets maxRnt and zRnt
//   s.barcodeStep = 1;
//
//   LoadUserParams(db, s) -> Outcome<qint16>  para.hmcd of row id 1 (7 when that row
//                            is missing); s.maxRnt / s.zRnt from the operator's row
//                            (5 when missing or Null). A failing query: notice with
//                            the reason; values read before it stay, the rest keep
//                            what they held (barcode length 0 when the first failed).
//
// Members keep the names the forms know them by (gLoginName -> loginName ...).
// The database connection itself is owned by the program, not by this object.

#include "cataloguing/routines/label_params.h"
#include "common/barcode/font_choice.h"
#include "common/notice/notice.h"

#include <QString>

namespace folium::db {
class Database;
}

namespace folium::cat {

// How the publisher entry form saves.
inline constexpr const char* kPublisherAdd = "ADD";
inline constexpr const char* kPublisherModify = "MODFLY";

// Which para list the list editor edits, and under which title.
struct ParaListRef {
    QString column;  // a list column of para ("gcdz", "kb" ...)
    QString title;   // "馆藏地址" ...
};

// The operator's Z39.50 server (empty host: no online search).
struct Z39Server {
    QString host;      // gZ39Host
    QString port;      // gZ39Port (as stored, not trimmed)
    QString database;  // gZ39Db
    QString user;      // gZ39User
    QString password;  // gZ39Pass, in the stored (scrambled) form
    QString name;      // gZ39Name, display name
};

// The barcode font (barcodeFont, barcodeFontSize) is the operator's choice
// through the barcode font chooser.
struct CatalogueSession : barcode::BarcodeFontChoice {
    // Login data (launch line).
    QString loginName;      // gLoginName, [user].dlm
    QString operatorName;   // gOperatorName, [user].yhxm: log rows, operator columns, status bar
    QString password;       // gPassword, the stored password of the launch line (read by nobody)
    QString connectString;  // gConnectString
    qint16 userId = 0;      // gUserId, replaced at start by the id the database holds for loginName
    QString libraryName;    // gLibraryName

    // Number lengths and the operator's counts.
    qint16 barcodeLen = 0;  // gBarcodeLen, book barcode length
    qint16 maxRnt = 0;      // gMaxRnt, catalogue hits shown by the duplicate check
    qint16 zRnt = 0;        // gZRnt, records fetched per Z39.50 search

    // Barcodes of the operator's range.
    qint16 barcodeStep = 0;  // gBarcodeStep, +1 ascending / -1 descending (1 at start)
    bool autoBarcode = false;  // gAutoBarcode
    QString barcodeCur;      // gBarcodeCur, last barcode issued ([user].tmh3)
    QString barcodeStart;    // start of the range ([user].tmh1)
    QString barcodeEnd;      // gBarcodeEnd, end of the range ([user].tmh2)
    QString barcodeCounterRead;  // the stored counter [user].tmh3 as this desk last read it

    Z39Server z39;           // gZ39Host ... gZ39Name

    qint32 curKzh = 0;       // gCurKzh, control number of the record being catalogued (0: none)
    QString publisherMode;   // gPublisherMode, kPublisherAdd or kPublisherModify
    ParaListRef paraList;    // gParaList
    LabelParams labelParams; // LabelParams
    QString classNo;         // gClassNo, handed back by the classification pickers
};

// Reads the book barcode length (the result) and the operator's duplicate-check counts.
Outcome<qint16> LoadUserParams(db::Database& db, CatalogueSession& session);

}  // namespace folium::cat
