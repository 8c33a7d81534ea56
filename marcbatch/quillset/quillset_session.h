#pragma once
// The values the MARC tools hold for their whole run: the launch line's
// fields and the operator's id.

#include <QString>

namespace folium::quillset {

struct QuillsetSession {
    QString loginName;
    QString operatorName;  // every log row and the rows the tools create
    QString password;      // the stored password of the launch line; read by nothing
    QString connectString;
    QString libraryName;
    qint16 userId = 0;
};

}  // namespace folium::quillset
