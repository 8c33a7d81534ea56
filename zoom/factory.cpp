/*
 * Gives the factory its bodies: the constructor proves libxml2 can make a document and raises the
 * XML-unavailable error otherwise, connection creation passes on only a host and port that are
 * given, and query creation accepts only the prefix query type. Factory() holds the one instance
 * as a function-local static, so the XML check runs on the first call of Factory().
 */
#include "zoom/factory.h"

#include "zoom/connection.h"
#include "zoom/query.h"
#include "zoom/zoom_error.h"

#include <libxml/tree.h>

namespace folium::zoom {

namespace {

constexpr const char* kFactoryClass = "ZoomFactory";

// The records' XML forms need XML documents; prove one can be made.
void CheckMsxml() {
    // Only whether a document can be made counts, so it is freed at once.
    xmlDocPtr document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!document) RaiseZoomError(kFactoryClass, kErrXmlUnavailable);
    xmlFreeDoc(document);
}

}  // namespace

ZoomFactory::ZoomFactory() { CheckMsxml(); }

std::shared_ptr<Zoomconnection> ZoomFactory::CreateZoomConnection(const QString& hostname,
                                                                  qint32 portnum) const {
    auto connection = Zoomconnection::create();
    if (hostname.size() > 0) connection->SetHost(hostname);
    if (portnum > 0) connection->SetPort(portnum);
    return connection;
}

std::shared_ptr<ZoomQuery> ZoomFactory::CreateZoomQuery(const QString& qry, qint32 typ) const {
    // Z_PQF() is 0; any other type raises with the rejected type as the error's argument.
    if (typ != Z_PQF()) RaiseZoomError(kFactoryClass, kErrQueryType, {typ});
    auto query = ZoomQuery::create();
    query->SetPrefixQuery(qry);
    return query;
}

ZoomFactory& Factory() {
    // A function-local static is built once, and C++ makes its first initialisation thread-safe.
    static ZoomFactory factory;
    return factory;
}

}  // namespace folium::zoom
