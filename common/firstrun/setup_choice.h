#pragma once
// A machine without connection settings: the run command either makes a new
// library on this machine (the embedded database) or joins the library's shared
// server through the settings tool, as the user chooses. A second workstation
// of a library takes the second way.
//
//   switch (askSetupChoice(path)) { ... }
//   if (runSettingsTool()) handOver();   // the settings tool saved: go on

#include <QString>

namespace folium::firstrun {

enum class SetupChoice {
    NewLibrary,    // a database of its own on this machine
    SharedServer,  // the library's shared server, set in the settings tool
    Quit,
};

// Asks through the dialogs seam (Yes: new library, No: shared server, Cancel: quit).
SetupChoice askSetupChoice(const QString& databasePath);

// Runs the settings tool and waits until it has ended. True when this machine's
// settings name a database server afterwards (the user saved); false when the
// tool could not be started (the user is told) or ended without saving.
bool runSettingsTool();

}  // namespace folium::firstrun
