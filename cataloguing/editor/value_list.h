#pragma once
// The value lists of field definitions ("1=中文&2=英文&"): every item is
// followed by "&".
//
//   ValueListItems("1=中文&2=英文&") -> {"1=中文", "2=英文"}
//   ValueListItems("a&b")           -> {"a"}      (text after the last "&" is left out)
//   ValueListItems("&&x&")          -> {"&", "x"} (an "&" with nothing gathered starts the next item)
//   ValueListChoice("2=英文")        -> "2"        (an item without "=" stays as it is)

#include <QString>
#include <QStringList>

namespace folium::editor {

QStringList ValueListItems(const QString& list);
QString ValueListChoice(const QString& item);

}  // namespace folium::editor
