/*
 * Holds the fixed list of ZOOM option names the component accepts, and the check that raises error
 * 105 naming a rejected name.
 */
#include "zoom/option_names.h"

#include "zoom/zoom_error.h"

namespace folium::zoom {

// The list is built on the first call and then shared.
const QStringList& ZoomOptionNames() {
    static const QStringList names = {
        "implementationName", "user", "group", "pass", "host", "proxy", "async",
        "maximumRecordSize", "preferredMessageSize", "lang", "charset",
        "targetImplementationId", "targetImplementationName",
        "targetImplementationVersion", "piggyback", "start", "count",
        "elementSetName", "preferredRecordSyntax", "schema", "smallSetUpperBound",
        "largeSetLowerBound", "mediumSetPresentNumber", "smallSetElementSetName",
        "mediumSetElementSetName", "databaseName", "setname", "number", "position",
        "stepSize", "scanStatus", "timeout",
    };
    return names;
}

// `className` is only passed on to the error. The match is exact, so "Host" is rejected.
void CheckOptionName(const char* className, const QString& name) {
    if (!ZoomOptionNames().contains(name, Qt::CaseSensitive))
        RaiseZoomError(className, kErrOptionName, {name});
}

}  // namespace folium::zoom
