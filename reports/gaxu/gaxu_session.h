#pragma once
// The values the report centre holds for its whole run: the launch line's
// fields, the operator's id and the two number lengths.

#include "reports/routines/report_setup.h"

#include <QString>

namespace folium::gaxu {

struct GaxuSession {
    QString loginName;
    QString operatorName;
    QString password;  // the stored password of the launch line; read by nothing
    QString connectString;
    QString libraryName;
    qint16 userId = 0;
    reports::NumberLengths lengths;  // gBarcodeLen, gCardLen
};

}  // namespace folium::gaxu
