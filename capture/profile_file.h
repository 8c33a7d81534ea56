#pragma once
// The control's private profile: an INI file of sections ("[name]") and
// "key=value" lines, read and written the way the control's settings always
// were. Section and key names match regardless of case; a missing file,
// section or key reads as the default. Writing keeps every other line.
//
// The file is named after the control's file ("encrypt.ini") and lives in the
// user's configuration folder ($XDG_CONFIG_HOME/folium), since the program
// folder is not the user's to write.

#include "capture/track_rect.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace folium::capture {

inline constexpr char kProfileSection[] = "Capture Setting";

// <user configuration folder>/folium/encrypt.ini
QString profilePath();

class ProfileFile {
public:
    // Reads the file; a missing or unreadable file gives an empty profile.
    explicit ProfileFile(const QString& path);

    std::optional<QString> value(const QString& section, const QString& key) const;
    // The leading integer of the value ("12px" -> 12), `fallback` when absent
    // or not a number.
    int intValue(const QString& section, const QString& key, int fallback = 0) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Writes the whole file (creating its folder); false when it cannot, or when
    // a symbolic link, another user's file or anything but a plain file stands at
    // its name (platform::OutputFile).
    bool save() const;

private:
    int findSection(const QString& section) const;  // line of "[section]" or -1
    int findKey(int sectionLine, const QString& key) const;
    int sectionEnd(int sectionLine) const;

    QString path_;
    QStringList lines_;
};

// The crop rectangle of "Capture Setting" (LEFT, TOP, RIGHT, BOTTOM; 0 when absent).
TrackRect readCropRect(const QString& path = profilePath());
// Writes LEFT, RIGHT, TOP, BOTTOM in this order.
bool writeCropRect(const TrackRect& rect, const QString& path = profilePath());

}  // namespace folium::capture
