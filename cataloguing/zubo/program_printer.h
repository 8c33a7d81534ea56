#pragma once
// The program's printer: the printer set-up of the main window changes this
// printer only (never the system's default), and the program's printing uses it.

class QPrinter;

namespace folium::zubo {

QPrinter& programPrinter();

}  // namespace folium::zubo
