/*
 * One high-resolution QPrinter, created on first call and shared by every caller, so printer
 * settings carry over from one print to the next.
 */
#include "program_printer.h"

#include <QPrinter>

namespace folium::zubo {

QPrinter& programPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

}  // namespace folium::zubo
