#pragma once
// The names of a library's logins on the PostgreSQL server: its terminals' logins,
// one a machine, and a name numbered past one that is taken. (The staff login's
// name: staff_login.h; the library's roles': role_statement.h.)

#include <QString>

namespace folium::db {

// A terminal's login of the database `database`: "<database>_terminal", or with
// `machine` "<database>_terminal_<machine>" (the machine's name in lower-case
// letters, digits and "_"; one of more than 16 cut and given a mark of the whole).
// Where that would leave no room in the server's 63 bytes for a number after it
// (numberedLoginName), the database's name is cut and given the mark of the whole
// name its roles get (libraryRoleName), the machine's name kept whole: two
// machines, or two libraries that begin alike, never meet in one name.
QString searchLoginName(const QString& database, const QString& machine = {});
// Whether `login` bears a name given to the terminals of the database `database`
// (searchLoginName, with or without a machine's name or a number; or as an older
// version cut it).
bool isSearchLoginOf(const QString& login, const QString& database);

// The name `name` with "_<number>" at its end, `name` cut (at a character's start)
// so that the whole fits the server's 63 bytes and the number stays.
QString numberedLoginName(const QString& name, int number);

// Whether the role `role` is `named` or numbered from it (numberedLoginName).
bool isNameOrNumbered(const QString& role, const QString& named);

}  // namespace folium::db
