#pragma once
// The call number shown for a copy: the title's call number, then "/" and the
// copy's volume when it has one; a Null or blank volume is none.
//
//   copyCallNumber("K825", "上")   "K825/上"
//   copyCallNumber("K825", "")     "K825"
//   copyCallNumber(Null, "上")     "/上"
//   copyCallNumber(Null, Null)     Null (the window shows no call number)

#include <QString>
#include <QVariant>

namespace folium::text {

inline QVariant copyCallNumber(const QVariant& callNumber, const QVariant& volume) {
    const QString v = volume.isNull() ? QString() : volume.toString().trimmed();
    if (v.isEmpty()) return callNumber;
    return (callNumber.isNull() ? QString() : callNumber.toString()) + QLatin1Char('/') + v;
}

}  // namespace folium::text
