#pragma once
// Text form of the settings file: UTF-8, one "name=value" line per value.
// Lines that are empty or start with '#' carry no value. In a value, a
// backslash is written "\\", a line feed "\n" and a carriage return "\r";
// everything else stands as it is, blanks at either end included.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace folium::settings::conf {

QList<QPair<QString, QString>> parse(const QByteArray& text);
QByteArray serialize(const QList<QPair<QString, QString>>& entries);

// A name the file can hold: not empty, no '=', no line break, no '#' in front,
// no blanks at either end.
bool isValidName(QStringView name);

}  // namespace folium::settings::conf
