// The programs' own folder, and the programs' names.
//
// Every program of the suite and its shared components lie in one folder; a
// program finds its siblings, its help file and its transfer files there.
//
//   programDir()          folder of the running executable, or $FOLIUM_BIN_DIR when set
//   programPath("zubo")   absolute path of a sibling program (lower case, no ".exe")
//   programName("vexa")   "图书流通": the program as the launcher names it to the staff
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

// The Chinese name of the suite's program whose file is `file` (lower case, no
// folder): the launcher's list of programs ("图书编目" for zubo, "图书流通" for
// vexa), the launcher itself ("主界面程序") and its two tools; empty for a file
// that is none of them. The one table of these names: the launcher's list, the
// start's refusals and the restore's list of the programs that hold the library
// all read it.
QString programName(const QString& file);

}  // namespace folium::platform
