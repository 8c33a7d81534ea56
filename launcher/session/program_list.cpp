#include "program_list.h"

namespace folium::launcher {

const QList<ProgramItem>& programList() {
    static const QList<ProgramItem> items = {
        {1, "yelk", QStringLiteral("图书采购"), 0, StartKind::FormB, WindowState::Maximised},
        {2, "zubo", QStringLiteral("图书编目"), 1, StartKind::FormA, WindowState::Maximised},
        {3, "wopa", QStringLiteral("期刊管理"), 6, StartKind::FormB, WindowState::Maximised},
        {4, "jimu", QStringLiteral("读者管理"), 2, StartKind::FormC, WindowState::Maximised},
        {5, "vexa", QStringLiteral("图书流通"), 3, StartKind::FormC, WindowState::Maximised},
        {6, "gaxu", QStringLiteral("报表中心"), 4, StartKind::FormC, WindowState::Maximised},
        {7, "tiqo", QStringLiteral("检索工具"), -1, StartKind::NoLine, WindowState::Normal},
        {8, "quillset", QStringLiteral("MARC工具"), -1, StartKind::FormC, WindowState::Maximised},
        {9, "folium", QStringLiteral("网上图书馆"), -1, StartKind::WebCatalogue, WindowState::Maximised},
        {10, "qiro", QStringLiteral("系统管理"), 5, StartKind::FormC, WindowState::Maximised},
    };
    return items;
}

const ProgramItem* findProgram(const QString& key) {
    for (const ProgramItem& item : programList()) {
        if (item.key == key) return &item;
    }
    return nullptr;
}

}  // namespace folium::launcher
