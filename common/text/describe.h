#pragma once
// What a failure says to the operator, for every program and engine alike.

#include <QString>

#include <exception>

namespace folium {

// The reason an exception carries: a database error's own message (the
// driver's text; a write refused by a reference in Chinese,
// db::referenceRefusalMessage()), else what() read as UTF-8. Errors that keep their text as a
// QString (the Z39.50 component's, the database's) hand the same text to what().
QString describe(const std::exception& e);

}  // namespace folium
