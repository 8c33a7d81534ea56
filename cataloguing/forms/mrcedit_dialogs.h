#pragma once
// The small dialogs the MARC editor opens for one value: the indicators of a
// field, the record view, the leader and the classification picker. Each is
// installed by the form that provides it; the editor's command that needs an
// uninstalled one stays disabled.

#include "cataloguing/marc/leader.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace folium::catforms {

struct MarcEditorDialogs {
    // Caption (tag, blank, field name) and the current two indicators; the new ones, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& caption, const QString& indicators)>
        indicators;
    // Shows the record text.
    std::function<void(QWidget* parent, const QString& recordText)> viewRecord;
    // Edits the leader in place.
    std::function<void(QWidget* parent, marc::Leader& leader)> leader;
    // The class number picked, starting from `classNo`; nothing when closed without a choice.
    std::function<std::optional<QString>(QWidget* parent, const QString& classNo)> classPicker;
};

MarcEditorDialogs& marcEditorDialogs();

}  // namespace folium::catforms
