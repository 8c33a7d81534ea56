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
    QVariant tmh1, tmh2, tmh3, zdtm, mserver;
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
    QVariant mserverAsRead;       // the stored choice the dialog showed (StoredParams::mserver)
};

// Checks and stores the settings and sets the session's values. A refusal
// (range, or remote check without a server) stores nothing and names the box.
// The updates run in one transaction: a database error or a count beyond the
// 16-bit range is returned as a plain notice and nothing of the dialog is stored
// (the session keeps its values). When the stored server choice is no longer the
// one the dialog read (a server was removed meanwhile and the positions moved),
// nothing is stored either and the failure is the shared row-changed message.
struct StoreResult {
    std::optional<ParamProblem> problem;
    std::optional<Notice> failure;
    bool stored() const { return !problem && !failure; }
};
StoreResult StoreCataloguingParams(db::Database& db, cat::CatalogueSession& session, const ParamsForm& form);

}  // namespace folium::catsave
