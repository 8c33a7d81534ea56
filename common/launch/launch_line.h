#pragma once
// The launch line: what the launcher hands to each working program it starts —
// the operator's login name, name and stored password, the connection string,
// (for some programs) the operator id, and the library's name.
//
// Three forms, by program:
//   A  zubo                                 6 fields joined by the character 29
//   B  yelk, wopa                           6 fields joined by ","
//   C  jimu, vexa, gaxu, qiro, quillset     5 fields (no UserId) joined by ","
// Field order: LoginName, OperatorName, StoredPassword, ConnectString,
// [UserId,] LibraryName.
//
// The line travels in the started program's environment (FOLIUM_LAUNCH), never
// on its command line, where every user of the machine could read the
// passwords it holds.
//
// A field that holds the form's separator or a backslash has it written as
// "\<separator>" or "\\", so reading gives back exactly what was written; a
// line whose fields hold neither is the plain joined text.

#include <QString>
#include <optional>

class QProcessEnvironment;

namespace folium::launch {

inline constexpr char kEnvironmentVariable[] = "FOLIUM_LAUNCH";

enum class Form { A, B, C };

QChar separator(Form form);  // character 29 for form A, "," for B and C
int fieldCount(Form form);   // 6, 6, 5
// The form a program takes (by its lower-case file name); nothing for a
// program started without a launch line (tiqo) or unknown.
std::optional<Form> formFor(const QString& program);

struct LaunchData {
    QString loginName;       // "user".dlm
    QString operatorName;    // "user".yhxm
    QString storedPassword;  // "user".yhmm exactly as stored
    QString connectString;
    int userId = 0;          // "user".id: written in forms A and B, read in form A
    QString libraryName;
};

// The line in `form`. Login name, operator name and library name are written
// without blanks at either end; the stored password and the connection string
// exactly as given; the user id as decimal digits.
QString writeLine(Form form, const LaunchData& data);

// Puts the line into the environment of a program about to be started.
void toEnvironment(QProcessEnvironment& environment, const QString& line);
// In the started program: the line it was given (empty when none). The
// variable is removed from the process's environment, so no program started
// from here inherits it.
QString fromEnvironment();

enum class ReadStatus {
    Ok,
    StartLauncher,  // empty line or a required field empty: start `main` and end, silently
    TooManyFields,  // more fields than the form has: show `message` and end
    BadUserId,      // form A: UserId empty or not a 16-bit number: show `message` and end
};

struct ReadResult {
    ReadStatus status = ReadStatus::StartLauncher;
    LaunchData data;  // the fields read (complete only when status is Ok)
    QString message;  // what to show for TooManyFields and BadUserId
};

// Reads a line of `form`. Blanks around the whole line are dropped; fields are
// taken as they stand. Required: LoginName, OperatorName, ConnectString,
// LibraryName. Form A converts UserId (before the required fields are looked
// at); form B reads past it; in form C the fifth field is the library name.
ReadResult readLine(Form form, const QString& line);

}  // namespace folium::launch
