#pragma once
// A "contains" pattern for LIKE ... escape '\': the typed text is only text,
// so %, _ and \ in it match themselves.
//
//   db.select("select ... where sm like ? escape '\\'", {containsPattern(text)});

#include <QString>

namespace folium::catalogue {

QString containsPattern(const QString& text);

}  // namespace folium::catalogue
