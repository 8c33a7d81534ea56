#include "program_printer.h"

#include <QCoreApplication>
#include <QPrinter>

namespace folium::zubo {

namespace {

QPrinter* g_printer = nullptr;

void releasePrinter() {
    delete g_printer;
    g_printer = nullptr;
}

}  // namespace

QPrinter& programPrinter() {
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        // Released while the application still exists, not after it.
        qAddPostRoutine(releasePrinter);
    }
    return *g_printer;
}

}  // namespace folium::zubo
