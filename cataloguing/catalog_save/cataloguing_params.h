#pragma once
// The operator's cataloguing settings (his row of [user]): barcode range,
// automatic barcodes, remote duplicate check with its server, and the counts
// of the duplicate searches.
//
//   CheckBarcodeRange("0000001", "0000100", "0000000", 7) -> nullopt (accepted)
//   CheckBarcodeRange("0000002", "0000100", "0000000", 7) -> "当前条码号设置错误，请重新设置！" at box 2
//   EncodeMserver(true, 3) -> 103     DecodeMserver(103) -> {remote, position 3}
//   LoadCataloguingParams(db, userId) the stored values
//   ServerNames(db) / ServerAt(db, n) the rows of marc_server in list order
//   StoreCataloguingParams(db, session, form) the "确定" of the dialog
//   (the connection test itself is editor::Z39Test)

#include "cataloguing/routines/catalogue_session.h"
#include "common/notice/notice.h"

#include <QStringList>
#include <QVariant>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::catsave {

inline constexpr const char* kStartWrong = "开始条码号设置错误，请重新设置！";
inline constexpr const char* kEndWrong = "结束条码号设置错误，请重新设置！";
inline constexpr const char* kCurrentWrong = "当前条码号设置错误，请重新设置！";
inline constexpr const char* kNoServerChosen = "启用异地查重时请选择查重服务器！";

// Which entry of the dialog a refusal sends the focus to.
enum class ParamBox { Start, End, Current, Server };

struct ParamProblem {
    QString message;
    ParamBox box;
};

std::optional<ParamProblem> CheckBarcodeRange(const QString& start, const QString& end, const QString& current,
                                              int barcodeLen);

int EncodeMserver(bool remote, int listIndex);
// Held by every change of the server list's order and of the operators' positions in it.
QString serverListLock();
struct ServerChoice {
    bool remote = false;
    int position = -1;
};
// nullopt for a Null or negative mserver (the dialog then leaves its boxes as they are).
std::optional<ServerChoice> DecodeMserver(const QVariant& mserver);

struct StoredParams {
    QVariant tmh1, tmh2, tmh3, zdtm, mserver, maxrnt, zrnt;
};
// Throws db::DbError, also when the operator has no row.
StoredParams LoadCataloguingParams(db::Database& db, int userId);

// Display names (trimmed mc) of the servers, in list order.
QStringList ServerNames(db::Database& db);
// The server at that list position, values trimmed (port as stored);
// nullopt when there is none.
std::optional<cat::Z39Server> ServerAt(db::Database& db, int position);

// What the dialog holds when "确定" is pressed.
struct ParamsForm {
    bool autoBarcode = true;
    QString start, end, current;  // trimmed by the store
    bool remote = false;
    int serverIndex = -1;         // list index of the chosen server, -1 for none
    QString maxRnt, zRnt;         // as typed
    StoredParams asRead;          // the operator's row as the dialog read it when it opened
};

// Checks and stores the settings and sets the session's values. A refusal
// (range, or remote check without a server) stores nothing and names the box.
// Only what the operator changed is written: the range (with automatic barcodes
// on) when one of its three boxes differs from what was read, the automatic
// barcodes, the server choice, and a count when it differs from the session's
// (what the box showed). What is written is compared with what the dialog read,
// and the three numbers of the range together: when another workstation changed
// it meanwhile (the operator's counter moved on by a save elsewhere, a server
// removed and the positions moved), nothing is stored and the failure is the
// shared row-changed message. A database error or a count beyond the 16-bit
// range is a plain notice and nothing of the dialog is stored (the session keeps
// its values). What the operator left as it was stays as stored, the counter
// above all, which a window never writes back; the session's counter catches up
// with the stored one.
struct StoreResult {
    std::optional<ParamProblem> problem;
    std::optional<Notice> failure;
    bool stored() const { return !problem && !failure; }
};
StoreResult StoreCataloguingParams(db::Database& db, cat::CatalogueSession& session, const ParamsForm& form);

}  // namespace folium::catsave
