#pragma once
// The settings tool's rules: what "save" stores, the connection test and the
// barcode-font check.

#include "common/settings/connection_settings.h"

#include "common/db/terminal/search_role.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace folium::launcher {

struct SettingsForm {
    QString server;      // as typed
    QString user;        // as typed
    QString pass;        // as typed
    QString webAddress;  // as typed
    QString searchUser;  // the public search's read-only login, as typed (may be empty)
    QString searchPass;  // its password, as typed
    // A readers' terminal: it runs only the public search, which needs the server
    // and the terminal's own login. Login and password only make that login and
    // are not stored.
    bool terminal = false;
    // The PostgreSQL database, where the stored connection string names one other
    // than the default; empty for the default.
    QString database = {};
};

// The values the form starts with: those stored. Where no server is stored (an
// older server utility kept only the complete connection string `ConStr`), server,
// login and password come from that string; the database is the one the file's
// connection names (settings::storedConnection). Settings of a server with a
// search login and no staff login are a terminal's.
SettingsForm storedForm(const settings::Settings& stored);

// The values "save" stores, in the order they are written: ConStr, server,
// user, pass, path, folium, searchuser, searchpass. Server, logins and address
// are trimmed; the passwords are kept as typed. A terminal's user and pass are
// stored empty (a staff login stored before goes) and its ConStr names no login.
QList<QPair<QString, QString>> valuesToSave(const SettingsForm& form, const QString& programFolder);

// The connection the form's values describe (server and login trimmed,
// password as typed, the form's database), with the stored connection options
// (applyConnectionOptions).
db::ConnectionString connectionOf(const SettingsForm& form);

// Why the login of `cs` is not stored in this machine's settings, in Chinese: it
// is not fit to be the library's staff login (db::rightsBeyondStaff for the library the
// settings name, asked of a session of that login in the library, or in the server's own
// database `postgres` where the library does not let it in), said with the staff login to
// fill in instead and the statements that take the rights back (db::takeBackAdvice); or
// the library does not open with it: "设置没有保存：" and why, as the
// connection's failure says it (decided by its code, db::connectionFailure). Empty
// when it may be stored: SQLite (a file has no logins), or no login.
QString loginRefusal(const db::ConnectionString& cs);

// PostgreSQL: the logins of the library's terminals that bear this machine's name
// (db::machinesSearchLogins) on the server `cs` names, read as its login; empty on
// SQLite and where they cannot be read.
QStringList machinesSearchLogins(const db::ConnectionString& cs);
// The same, where the login of `cs` may make this machine's terminal's login
// (db::mayCreateLogins), which would be numbered past them (terminalsLogin): the
// logins to ask about before it is made. Empty where it may make none.
QStringList machinesSearchLoginsBeforeMaking(const db::ConnectionString& cs);
// Drops them as the login of `cs` (one that may create roles); returns why one of
// them could not be dropped, in Chinese (empty when all went).
QString dropSearchLogins(const db::ConnectionString& cs, const QStringList& logins);

// Tries to open the database `cs` names and closes it again. Returns the
// reason (db::connectionFailure: what failed, then the server's text) when it
// cannot be opened, an empty text when it can. A SQLite file
// that does not exist counts as a failure (it is not created).
QString tryConnection(const db::ConnectionString& cs);

// PostgreSQL: makes this machine's own read-only login for the public search in
// the database `cs` names (db::createMachinesSearchLogin: the login this machine's
// settings hold taken over where it bears the machine's name; a login of that name
// made before by another machine of the same name is left as it is and this one is
// numbered), when the login of `cs` may create logins. The password lives only in the settings this machine saves. Nothing on
// SQLite; nothing and the reason in *whyNot when the database cannot be opened,
// the login may not create logins (*mayMakeNone then true: the library's staff
// login, say) or the server refused the login.
std::optional<db::SearchLogin> terminalsLogin(const db::ConnectionString& cs, QString* whyNot = nullptr,
                                              bool* mayMakeNone = nullptr);

// File name of the Code 39 barcode font the printing programs use.
inline const QString kBarcodeFontFile = QStringLiteral("3of9.ttf");

// Where the barcode font file is installed (the programs' folder, the user's
// and the system's font folders); empty when it is nowhere.
QString findBarcodeFont();

}  // namespace folium::launcher
