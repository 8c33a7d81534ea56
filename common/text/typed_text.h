#pragma once
// Text a person typed (or pasted) into a box before it goes to the database: a
// NUL character cannot be kept alike by both databases and is never meant, so
// the box refuses it with a sentence to show. (Text a file brought loses its
// NULs when it is bound: db::toDbValue.)
//
//   if (const auto why = text::typedTextRefusal(term)) { dialogs().info(*why); return; }

#include <QString>

#include <optional>

namespace folium::text {

std::optional<QString> typedTextRefusal(const QString& typed);

}  // namespace folium::text
