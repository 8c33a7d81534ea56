// The programs' own folder.
//
// Every program of the suite and its shared components lie in one folder; a
// program finds its siblings, its help file and its transfer files there.
//
//   programDir()          folder of the running executable, or $FOLIUM_BIN_DIR when set
//   programPath("zubo")   absolute path of a sibling program (lower case, no ".exe")
#pragma once

#include <QString>

namespace folium::platform {

// Environment variable that overrides programDir() (tests point it at the build's bin folder).
inline constexpr char kBinDirVariable[] = "FOLIUM_BIN_DIR";

// Absolute folder of the running executable (no trailing slash), or the value
// of FOLIUM_BIN_DIR when that is set and not empty.
QString programDir();

// Absolute path of the sibling program `name` in programDir(). The name is
// lower-cased and a trailing ".exe" is dropped, so "ZUBO.EXE" and "zubo" name
// the same file.
QString programPath(const QString& name);

}  // namespace folium::platform
