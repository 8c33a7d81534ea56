#pragma once
// The statistics windows of the program (编目统计, 图书分类统计, 文献分类统计)
// and the routines they call, registered for the main window.

namespace folium::zubo {

void registerStatsForms();

}  // namespace folium::zubo
