#pragma once
// The option names that SetOption and GetOption of the connection, the result
// set and the scan set accept: YAZ's ZOOM option names, compared exactly.

#include <QString>
#include <QStringList>

namespace folium::zoom {

// The 32 accepted names, in their fixed order.
const QStringList& ZoomOptionNames();

// Raises error 105 on behalf of `className` when `name` is not one of the
// accepted names (the comparison is case-sensitive).
void CheckOptionName(const char* className, const QString& name);

}  // namespace folium::zoom
