#pragma once
// Makes Z39.50 connections and queries. Programs normally use the one factory
// of the process, Factory(), made on its first use.

#include <QString>

#include <memory>

namespace folium::zoom {

class Zoomconnection;
class ZoomQuery;

class ZoomFactory {
public:
    // Checks that XML documents can be made (error 181 otherwise).
    ZoomFactory();

    // A new connection; it connects on its first Search or Scan. An empty host
    // keeps "localhost", a port of 0 or less keeps 210.
    std::shared_ptr<Zoomconnection> CreateZoomConnection(const QString& hostname = QStringLiteral("localhost"),
                                                         qint32 portnum = 210) const;
    // A new query of type `typ`; only Z_PQF (0) is known: any other type
    // raises error 101, an empty or unparsable query error 103.
    std::shared_ptr<ZoomQuery> CreateZoomQuery(const QString& qry, qint32 typ = 0) const;

    QString Class() const { return QStringLiteral("ZoomFactory"); }
    // The query type of prefix query notation.
    qint16 Z_PQF() const { return 0; }
};

// The process's factory, made on first use.
ZoomFactory& Factory();

}  // namespace folium::zoom
