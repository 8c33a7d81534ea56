#include "zoom/query.h"

#include "zoom/yaz_text.h"
#include "zoom/zoom_error.h"

#include <yaz/zoom.h>

namespace folium::zoom {

ZoomQuery::ZoomQuery() : zoom_(ZOOM_query_create()) {}

ZoomQuery::~ZoomQuery() {
    // YAZ counts the query's users: result sets made with it keep their share.
    if (zoom_) ZOOM_query_destroy(zoom_);
}

std::shared_ptr<ZoomQuery> ZoomQuery::create() {
    return std::shared_ptr<ZoomQuery>(new ZoomQuery());
}

void ZoomQuery::SetPrefixQuery(const QString& text) {
    if (text.isEmpty()) RaiseZoomError("ZoomQuery", kErrQuery, {text});
    if (ZOOM_query_prefix(zoom_, detail::toYaz(text).constData()) == -1)
        RaiseZoomError("ZoomQuery", kErrQuery, {text});
    queryText_ = text;
}

}  // namespace folium::zoom
