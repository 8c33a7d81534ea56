#pragma once
// The start of the acquisitions and periodicals programs, and the values each
// holds for its whole run.
//
//   1. ParseCmdLine: one copy per program ("此子系统已经运行！"), the launch line
//      of form B from the environment (an empty line or a missing field starts
//      the launcher and ends; a seventh field shows why and ends);
//   2. Open: the program's connection, the operator check with the program's
//      right flag, his id looked up by login name (the line's UserId is read
//      past), the book barcode length (7 without its para row).
//
//   launch::SmallProgramStart start(QStringLiteral("yelk"));
//   if (!start.ParseCmdLine() || !start.Open()) return start.exitCode();
//   frm_MDI main(start.session, *start.gConn);
//
// Each step returns false when the program is to end; it has then said why (or
// started the launcher) and exitCode() holds the code.

#include "common/db/rows/number_lengths.h"
#include "common/launch/session_start.h"

#include <QString>

namespace folium::db {
class Database;
}

namespace folium::launch {

struct SmallProgramSession {
    QString loginName;      // gLoginName
    QString operatorName;   // gOperatorName: status bars, log rows, the forms' operator fields
    QString password;       // gPassword: the stored password of the line; read by nothing
    QString connectString;  // gConnectString: the change-password dialog's own connection
    QString libraryName;    // gLibraryName: list and report titles
    qint16 userId = 0;      // gUserId: "user".id of the login name
    qint16 barcodeLen = db::kDefaultNumberLength;  // gBarcodeLen
};

class SmallProgramStart : public SessionStart<SmallProgramSession> {
public:
    // `program` is the lower-case file name: "yelk" or "wopa".
    explicit SmallProgramStart(const QString& program);
    ~SmallProgramStart();
};

// The book barcode length the program holds: para row 1's hmcd, 7 without the row.
qint16 GetNumberLength(db::Database& db);

}  // namespace folium::launch
