// File-dialog filters.
//
//   qtFileFilter("数据文件|*.bak|全部文件|*.*") -> "数据文件 (*.bak);;全部文件 (*.*)"
//
// The programs write filters as "description|pattern" pairs joined by "|",
// several patterns of one pair joined by ";". A text without "|" is taken to
// be a Qt filter already and returned as it is.
#pragma once

#include <QString>

namespace folium::ui {

QString qtFileFilter(const QString& filter);

}  // namespace folium::ui
