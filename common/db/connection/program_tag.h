#pragma once
// Which run of which program a database session belongs to: the tag every
// PostgreSQL connection carries as its application_name (the server shows it
// beside each session). Depends on nothing of the database.

#include <QString>

namespace folium::db {

// "folium <program file> <process id>-<8 random hex digits>", the same for every
// connection of one run of a program and another for every other run, on this
// machine or another (a child made by fork() among them). Letters, digits and
// ".-_" of the program file's name only (at most 24 of them), so the server keeps
// it whole.
QString programTag();
// The pattern (for `like`) that every program's tag matches.
QString programTagPattern();

}  // namespace folium::db
