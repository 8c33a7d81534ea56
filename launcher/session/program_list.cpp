/*
 * Holds the launcher's fixed table of ten program items and finds an item by key; the table is
 * built once and handed out by reference, so pointers into it stay valid for the rest of the run.
 */
#include "program_list.h"

#include "common/platform/programs.h"

namespace folium::launcher {

const QList<ProgramItem>& programList() {
    // A function-local static: the list and its captions from platform::programName are built on
    // the first call only, and later calls return the same list.
    static const QList<ProgramItem> items = {
        {1, "yelk", platform::programName("yelk"), 0, StartKind::FormB, WindowState::Maximised},
        {2, "zubo", platform::programName("zubo"), 1, StartKind::FormA, WindowState::Maximised},
        {3, "wopa", platform::programName("wopa"), 6, StartKind::FormB, WindowState::Maximised},
        {4, "jimu", platform::programName("jimu"), 2, StartKind::FormC, WindowState::Maximised},
        {5, "vexa", platform::programName("vexa"), 3, StartKind::FormC, WindowState::Maximised},
        {6, "gaxu", platform::programName("gaxu"), 4, StartKind::FormC, WindowState::Maximised},
        {7, "tiqo", platform::programName("tiqo"), -1, StartKind::NoLine, WindowState::Normal},
        {8, "quillset", platform::programName("quillset"), -1, StartKind::FormC, WindowState::Maximised},
        {9, "folium", QStringLiteral("网上图书馆"), -1, StartKind::WebCatalogue, WindowState::Maximised},
        {10, "qiro", platform::programName("qiro"), 5, StartKind::FormC, WindowState::Maximised},
    };
    return items;
}

// Scans the list in order and returns the first item whose key matches exactly (case-sensitive);
// the pointer refers into the static list, so it never dangles.
const ProgramItem* findProgram(const QString& key) {
    for (const ProgramItem& item : programList()) {
        if (item.key == key) return &item;
    }
    return nullptr;
}

}  // namespace folium::launcher
