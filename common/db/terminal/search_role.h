#pragma once
// The role of the public search terminals on PostgreSQL: each library (database)
// has a terminals' role of its own (terminalsRole) that may read what the public
// search shows of that library and change nothing. Each terminal logs in with a
// login of its own, a member of its library's terminals' role and of no other
// role (searchuser and searchpass in the connection settings): what one terminal
// does to its own login (a new password, settings of the role) touches no other
// terminal, and no terminal may end another's session (a login may end only the
// sessions of roles it belongs to). A library grants nothing to another library's
// role, so a terminal's login reads nothing of another library on the same server,
// nor connects to it: a library's database takes its owner (the staff login), its
// terminals' role and the server's superusers alone (grantSearchRole). Older
// versions had one role, folium_search, for all the libraries of a server: a
// library of this version grants it nothing, and its
// upgrade takes its own terminals' logins out of it (moveTerminalLogins), so they
// read nothing of a library still at an older version, which grants it still.
//
// The role is made with the database (setup.cpp) and for an older one by an
// upgrade step. Roles belong to the server, not to one database: a library's
// role is named for its database ("<database>_terminals") when it is made, and
// found afterwards as the role the borrowers' routine is granted to, so a renamed
// database keeps it. A restore grants anew (grantRestoredLibrary): the library it
// replaces keeps its role, a library restored under another name or from another
// server, or over one that shared its role with another library, is given one of
// its own at once; what the restore's login must be allowed for that is asked
// before the restore changes anything (restoredRoleRefusal), and a restore whose
// library would not end with its role whole fails. A library that shares its role
// with another database otherwise (restored by an earlier version, made from
// another as a template) is given one of its own at its owner's next start
// (takeOwnTerminalsRole). Where the server utility creates a database with a login
// that may not create roles, the database is left without the role; nothing else
// is held up.
// Role statements are made here with every name quoted by the server (format's
// %I and %L); none is a block of code a name could end.
// SQLite has no roles: the search opens the file read-only.
//
// A terminal's password is known only where it was made: the server sees only
// its verifier, and the database keeps neither. The server utility makes one for
// its own machine and writes it into that machine's settings file; the settings
// tool makes one for the machine it runs on (searchLoginName with that machine's
// name) when its login may create roles; otherwise the administrator types a
// terminal's login into its settings tool.

#include <QString>
#include <QStringList>

namespace folium::db {

class Database;

// The terminals' role older versions shared among all the libraries of a server.
inline constexpr char kSearchRole[] = "folium_search";

// PostgreSQL: the terminals' role of the library the connection is in: the role
// (not a login) the borrowers' routine is granted to, else, before the library
// has one, terminalsRoleName(current database), numbered ("_2"...) past a role of
// that name that is a login or is granted something in another database (one a
// library renamed since kept). Empty on SQLite. Throws DbError.
QString terminalsRole(Database& db);
// PostgreSQL: the role (not a login) the borrowers' routine is granted to; empty
// when none is, and on SQLite. Throws DbError.
QString grantedTerminalsRole(Database& db);

// PostgreSQL: the terminals' role a restore (backup.h) gives the library `library`,
// found before the restore changes anything, on a connection to the library the
// restore replaces, else to any database of the server: the replaced library's own
// role (grantedTerminalsRole there); else — no library replaced, one without a
// role, or one that shares its role with another library and is not the one it is
// named for (terminalsRoleOfAnother) — a role no other database has (terminalsRole's
// name, numbered past one in use elsewhere). Empty on SQLite. Throws DbError.
struct RestoredTerminalsRole {
    QString role;
    bool made = false;   // not on the server yet: the restore makes it
    QString left;        // the other library's role the replaced one shared, which the restored one leaves
    QStringList logins;  // the library's terminals' logins (searchLoginName) in `left`, which move to `role`
};
RestoredTerminalsRole restoredTerminalsRole(Database& db, const QString& library);

// What the connection's login may not do that a restore of `library` needs for
// its terminals' role `planned`, in Chinese with the login to restore with; empty
// when it may do all. Making the role needs CREATEROLE (or a superuser); moving the
// logins needs the right to grant both roles (a superuser; CREATEROLE before
// PostgreSQL 16, or ADMIN OPTION on the role). Granting the library's tables and
// routine to a role there already needs no right on the role: the tables' owner
// (or a member of that role) grants them. Throws DbError.
QString restoredRoleRefusal(Database& db, const RestoredTerminalsRole& planned, const QString& library);

// PostgreSQL, on a library restored without the backup's grants (backup.h), before
// it takes the library's place: the terminals' objects made anew
// (remakeTerminalsObjects), the borrowers' routine taken from public again,
// planned.role made when the server has none, and granted what the search reads
// (grantSearchRole); what an older backup's upgrade granted another role taken
// back. Throws DbError (in Chinese) when the library does not end with its role
// reading all that the search reads, and as grantSearchRole.
void grantRestoredLibrary(Database& db, const RestoredTerminalsRole& planned);
// On any connection to the server, in the transaction that puts the restored
// library in place: the logins of `planned` move from planned.left to planned.role.
// Throws DbError (in Chinese where the login may not).
void moveRestoredLogins(Database& db, const RestoredTerminalsRole& planned);

// PostgreSQL: when the library's terminals' role is granted something in another
// database too and is not named for this library, the library is given a role of
// its own (terminalsRole's name, numbered past one in use elsewhere): the other
// role's rights here are taken back, the new role is granted what the search
// reads, and the terminals' logins named for this library (searchLoginName) move
// to it. Needs the login that owns the tables and may create roles; otherwise, or
// on SQLite, nothing changes. Whether it moved.
bool takeOwnTerminalsRole(Database& db);
// The library's terminals' role when it is granted something in another database
// too and is not named for this library (the role takeOwnTerminalsRole moves the
// library away from); empty otherwise and on SQLite. Any login may ask.
QString terminalsRoleOfAnother(Database& db);

// "<database>_terminals"; a name too long for the server's 63 bytes is cut and
// given a mark of the whole name, so two long names that begin alike stay apart.
QString terminalsRoleName(const QString& database);

// PostgreSQL: the view folium_schema_version (schema_version): the schema version
// of folium_info, the one row a terminal reads of it (granted with grantSearchRole).
// Does nothing on SQLite, whose file the search reads whole.
void createSchemaVersionView(Database& db);
// The schema version as a terminal reads it: through that view on PostgreSQL (0
// when the library has none: it is older than the version that made it), from
// folium_info on SQLite; -1 when the database holds no library's settings at all.
int terminalsSchemaVersion(Database& db);

// PostgreSQL: the terminals' logins an older version made for this library (named
// for its database as searchLoginName names them, members of folium_search)
// become members of its own terminals' role in place of the shared one, and every
// login of its terminals' role is held to kSearchLoginConnections connections. A
// login this login may not change is left as it is (its terminal's start says
// what the administrator has to do). Does nothing on SQLite.
void moveTerminalLogins(Database& db);

// The connections one terminal's login may hold at once (its CONNECTION LIMIT): the
// search window's own and the two background readers of its lists (the titles and
// their count). A login cannot raise its own limit, so one terminal's password
// cannot take the server's connections from the staff.
inline constexpr int kSearchLoginConnections = 3;

// Creates the library's terminals' role when the server has none and grants it reading of the tables,
// the columns of them and nothing else that the public search reads: titles,
// copies, the loan's dates, the borrowers (current_borrowers: card number, name and
// unit of the readers with a copy on loan, no other reader), the parameter lists and
// the classification schedule with its auxiliary table (fzfl, zlffb: the class picker's),
// and connecting to the database, which public no longer may (nor make temporary
// tables there): another library's logins are refused at connection.
// The operators, the readers themselves, the settings of the
// library (folium_info, but for its schema version), the operation log, large
// objects and temporary tables stay out of its reach. The shared role of older
// versions (folium_search) is granted nothing here any more. Does nothing on SQLite.
// A grant this login cannot take back (one another role made, one to public, or any
// when the login owns no table: the server only warns) leaves a role reading more:
// then it throws DbError naming what the role still reads, and why.
void grantSearchRole(Database& db);

// The view current_borrowers (tmh, dzzh, dzxm, dzdw, jcrq, yhrq): each loan with its
// reader's card number, name and unit. Made on SQLite too, so the search's statement
// is one. On PostgreSQL each loan's reader comes from the routine current_borrower
// (borrowerRoutine()), which runs as the login that made it, the tables' owner, and
// gives the name and unit of a reader only while he has a copy on loan: a role
// granted the view reads no other reader, and as the server never looks into the
// routine, a condition that role adds to the view (one that raises an error with
// the row's text, one explain counts the rows of) meets only the view's own rows.
// Throws DbError (why, in Chinese, sending the operator to the library's staff
// login) when the login does not own the readers, the loans, the view or its
// routine, or may not create in the schema public; and (naming the table) when
// reader or lt is not the programs' own: an ordinary table of the owner of
// folium_info, no other's parent, without row policies, the columns read of the
// system's types. Made on the catalogue's path alone, every name in it by schema.
void createBorrowerView(Database& db);

// PostgreSQL: the system's own objects the terminals' role is granted and reads
// through — the borrowers' routine (of any signature), current_borrowers and
// folium_schema_version — dropped whatever they are (and what stands on them) and
// made anew by createBorrowerView and createSchemaVersionView, the routine granted
// again to the role it was granted to; first the routines of the indexes of pairs
// and characters, which the search calls, made the programs' own again
// (remakeGramRoutines). All on the catalogue's path alone (catalogue_path.h). A
// restore (grantRestoredLibrary) and every upgrade that runs a step run it, so that
// none of them is ever a backup's or an older library's as it was written there.
// Needs the tables' owner; throws DbError. Nothing on SQLite.
void remakeTerminalsObjects(Database& db);

// The routine behind current_borrowers, as createBorrowerView makes it: its
// signature, its text and its settings (pg_proc's prosrc, and its proconfig joined
// by ";"). It runs as its owner; a terminal may call it and no other such routine.
struct BorrowerRoutine {
    QString signature;
    QString text;
    QString settings;
};
const BorrowerRoutine& borrowerRoutine();

// PostgreSQL: what the role `role` may read of the database's own tables, views and
// sequences beyond what grantSearchRole grants the terminals' role (with
// `beyondSearch` false: all it reads), through its own
// grants, the roles whose rights it has or public's: one entry a table, "reader" for
// all of its columns, "reader（dzzh、dzxm）" for some ("schema.table" outside the
// schema public). Empty when it reads nothing more, and on SQLite.
QStringList readsBeyondSearch(Database& db, const QString& role);
QStringList readsOf(Database& db, const QString& role, bool beyondSearch);

struct SearchLogin {
    QString name;
    QString password;
};

// PostgreSQL: makes a new login for one terminal, as createSearchLogin does, but
// never takes over a role that is there already: when `name` is taken (a machine
// of the same name, or a name that maps to it, made it earlier), the login is
// named "<name>_2", "<name>_3" and so on, so that every terminal keeps its own.
// Runs only what a login with CREATEROLE (not a superuser) may run: create role,
// grant. Throws DbError.
SearchLogin createNewSearchLogin(Database& db, const QString& name);

// PostgreSQL: the terminal's login of the machine `machine` in the library the
// connection is in: `held`, the login that machine's settings hold, taken over
// with a new password (createSearchLogin) where it bears the machine's name
// (searchLoginName, or numbered from it); otherwise a new login of the machine's
// name, numbered past one of that name there already (createNewSearchLogin), which
// is another machine's. Throws DbError.
SearchLogin createMachinesSearchLogin(Database& db, const QString& machine, const QString& held);

// PostgreSQL: the logins on the server that bear the machine's name in the library
// the connection is in (searchLoginName, or numbered from it), in name order: this
// machine's, made before its settings were lost, or another machine's of the same
// name. Any login may read them. Empty on SQLite. Throws DbError.
QStringList machinesSearchLogins(Database& db, const QString& machine);

// PostgreSQL: drops the terminal's login `login` of the library the connection is
// in; a name no terminal of this library bears is refused unrun (DbError). Needs a
// login that may drop it (one that may create roles). Throws DbError.
void dropSearchLogin(Database& db, const QString& login);

// PostgreSQL: makes the login `name` with a new random password (a login already
// there gets the new password), a member of the library's terminals' role and of
// nothing else (a login taken over leaves every other role: folium_search, or
// another library's terminals' role; DbError in Chinese where it cannot), that
// holds at most kSearchLoginConnections connections.
// The server is sent the password's verifier (scramVerifier), never the password,
// and the database keeps neither. Needs a login that may create roles. Throws DbError.
SearchLogin createSearchLogin(Database& db, const QString& name);

// Whether the connection's login may create roles (and so make a terminal's login).
bool mayCreateLogins(Database& db);

}  // namespace folium::db
