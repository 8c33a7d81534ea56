#pragma once
// One search query in prefix query notation, made by ZoomFactory::CreateZoomQuery.

#include "zoom/yaz_handles.h"

#include <QString>

#include <memory>

namespace folium::zoom {

class ZoomQuery {
public:
    ~ZoomQuery();
    ZoomQuery(const ZoomQuery&) = delete;
    ZoomQuery& operator=(const ZoomQuery&) = delete;

    QString Class() const { return QStringLiteral("ZoomQuery"); }
    QString QueryString() const { return queryText_; }
    // Always 0 (Z_PQF): every query is a prefix query.
    qint32 QueryType() const { return queryType_; }

private:
    friend class ZoomFactory;
    friend class Zoomconnection;

    ZoomQuery();
    static std::shared_ptr<ZoomQuery> create();

    // Error 103 for an empty text or one YAZ does not parse.
    void SetPrefixQuery(const QString& text);
    ZOOM_query_p* QueryHandle() const { return zoom_; }

    ZOOM_query_p* zoom_ = nullptr;
    QString queryText_;
    qint32 queryType_ = 0;
};

}  // namespace folium::zoom
