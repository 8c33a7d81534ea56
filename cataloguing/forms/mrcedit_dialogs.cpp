/*
 * Keeps one shared set of MARC editor dialogs, built on first use.
 */
#include "mrcedit_dialogs.h"

namespace folium::catforms {

MarcEditorDialogs& marcEditorDialogs() {
    static MarcEditorDialogs dialogs;
    return dialogs;
}

}  // namespace folium::catforms
