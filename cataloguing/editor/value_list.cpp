/*
 * Splits a value list on "&" into items, dropping any text after the last "&", and takes an item's
 * part before its first "=" as the choice.
 */
#include "cataloguing/editor/value_list.h"

namespace folium::editor {

QStringList ValueListItems(const QString& list) {
    QStringList items;
    QString item;
    for (QChar c : list) {
        if (c == QLatin1Char('&') && !item.isEmpty()) {
            items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

QString ValueListChoice(const QString& item) {
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? item : item.left(eq);
}

}  // namespace folium::editor
