#include "mrcedit_dialogs.h"

namespace folium::zubo {

// One MarcEditorDialogs instance, created on first call and shared for the program's lifetime.
MarcEditorDialogs& marcEditorDialogs() {
    static MarcEditorDialogs dialogs;
    return dialogs;
}

}  // namespace folium::zubo
