#pragma once
// What the lending core has to tell the operator: a message for an
// information box (OK button) with its title; an empty title is the
// program's own.

#include <QList>
#include <QString>

namespace folium::lending {

struct Notice {
    QString text;
    QString title;
    bool operator==(const Notice&) const = default;
};

inline const QString kInputTitle = QStringLiteral("输入提示");

}  // namespace folium::lending
