#pragma once
// The launcher's list of working programs: what each item starts, with which
// launch-line form, under which right flag and in which window state. A
// program's caption is its name of platform::programName, which the other
// programs name it by too.

#include <QList>
#include <QString>

namespace folium::launcher {

// How an item is started.
enum class StartKind {
    FormA,       // program + launch line with the Chr(29) separator (cataloguing)
    FormB,       // program + comma launch line with the operator id
    FormC,       // program + comma launch line without the operator id
    NoLine,      // program alone (public search reads the settings itself)
    WebCatalogue // the browser on the address stored in the settings
};

enum class WindowState { Normal, Maximised };

struct ProgramItem {
    int index = 0;         // 1-based position in the list; also the icon number
    QString key;           // item key; for programs also the file name in the programs' folder
    QString caption;
    int rightFlag = -1;    // index into the operator's right flags, -1 = no right needed
    StartKind kind = StartKind::NoLine;
    WindowState window = WindowState::Maximised;
};

// The ten items in index order.
const QList<ProgramItem>& programList();

// The item with this key, nullptr when there is none.
const ProgramItem* findProgram(const QString& key);

}  // namespace folium::launcher
