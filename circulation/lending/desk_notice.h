#pragma once
// What the lending core has to tell the operator: a Notice (common/notice)
// for an information box (OK button) with its title; an empty title is the
// program's own.

#include "common/notice/notice.h"

#include <QString>

namespace folium::lending {

inline const QString kInputTitle = QStringLiteral("输入提示");

}  // namespace folium::lending
