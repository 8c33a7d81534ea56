#pragma once
// What the Z39.50 component reports, worded in Chinese for the messages staff
// read. The text says what went wrong; the code, and what the server added,
// follow in brackets:
//
//   DiagnosticText("Bib-1", 109, "Database unavailable", "Nope")
//       -> "数据库不可用(诊断码109：Nope)"
//   DiagnosticText("ZOOM", 10000, "Connect failed", "127.0.0.1:9")
//       -> "无法连接服务器(错误码10000：127.0.0.1:9)"
//
// A code without a wording of its own says "服务器返回错误" and keeps YAZ's
// message in the brackets.

#include <QString>

namespace folium::zoom {

class Zoomconnection;
class ZoomError;
class ZoomRecord;

// A diagnostic of diagnostic set `set` ("Bib-1" for the server's, "ZOOM" for
// YAZ's own client; empty: told apart by the code, YAZ's own from 10000 on).
QString DiagnosticText(const QString& set, int code, const QString& message, const QString& additional);
// The connection's error (its ErrorCode is not 0).
QString ConnectionErrorText(const Zoomconnection& connection);
// A record that the server could not deliver (its ErrorCode is not 0).
QString RecordErrorText(const ZoomRecord& record);
// An error the component raised: error 102 as the diagnostic it carries, any
// other by its meaning with its code and arguments.
QString ZoomErrorText(const ZoomError& error);

}  // namespace folium::zoom
