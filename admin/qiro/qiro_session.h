#pragma once
// The values the administration program holds for its whole run: the launch
// line's fields and the operator's id.

#include <QString>

namespace folium::qiro {

struct QiroSession {
    QString loginName;
    QString operatorName;
    QString password;  // the stored password of the launch line; read by nothing
    QString connectString;
    QString libraryName;
    qint16 userId = 0;
};

}  // namespace folium::qiro
