#pragma once
// One Z39.50 connection to one server.
//
// Made by ZoomFactory::CreateZoomConnection. It holds host and port, passes
// options to YAZ unchanged, connects on its first Search or Scan (and again on
// the next one when a connect failed), and reports YAZ's error state. Result
// sets and scan sets keep their connection alive, so a caller may drop its own
// reference and go on using them.

#include "zoom/yaz_handles.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace folium::zoom {

class ZoomQuery;
class ZoomResultSet;
class ZoomScanSet;

class Zoomconnection : public std::enable_shared_from_this<Zoomconnection> {
public:
    ~Zoomconnection();
    Zoomconnection(const Zoomconnection&) = delete;
    Zoomconnection& operator=(const Zoomconnection&) = delete;

    QString Host() const { return host_; }
    qint32 Port() const { return port_; }
    QString Class() const { return QStringLiteral("ZoomConnection"); }

    // YAZ's error state of the connection (code 0: no error).
    qint32 ErrorCode() const;
    QString ErrorMessage() const;
    QString AdditionalInfo() const;
    // The diagnostic set the error code belongs to: "Bib-1" for the server's
    // diagnostics, "ZOOM" for YAZ's own errors ("" without an error).
    QString DiagnosticSet() const;

    // Connects when needed and searches; error 102 on a YAZ error. A null
    // query is refused (std::invalid_argument) before anything is sent.
    std::shared_ptr<ZoomResultSet> Search(const std::shared_ptr<ZoomQuery>& myqry);
    // Connects when needed and scans from `qry` (prefix notation).
    std::shared_ptr<ZoomScanSet> Scan(const QString& qry);

    // Sets an option and returns its previous value ("" when unset). Error
    // 105 for a name not in the list, 102 while YAZ reports an error.
    QString SetOption(const QString& name, const QVariant& value);
    QString GetOption(const QString& name);

private:
    friend class ZoomFactory;
    friend class ZoomResultSet;
    friend class ZoomScanSet;

    Zoomconnection();
    static std::shared_ptr<Zoomconnection> create();

    void SetHost(const QString& host) { host_ = host; }
    void SetPort(qint32 port) { port_ = port; }
    void Connect();
    // Raises error 102 while YAZ reports an error on the connection.
    void CheckError() const;

    bool connected_ = false;
    QString host_ = QStringLiteral("localhost");
    qint32 port_ = 210;
    ZOOM_connection_p* zoom_ = nullptr;
};

}  // namespace folium::zoom
