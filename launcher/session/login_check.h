#pragma once
// The login check: the login name, the account's status and the password,
// checked in that order against the operator table, and on success the
// operator's values and program rights.

#include "operator_session.h"

#include <QString>

namespace folium::db { class Database; }

namespace folium::launcher {

enum class LoginResult {
    Ok,
    EmptyName,       // blank login name: the database is not asked
    UnknownName,     // no operator with that login name
    AccountStopped,  // the account is not in use (checked before the password)
    WrongPassword,
    Failure,         // the database or a value of the operator's row failed
};

struct LoginOutcome {
    LoginResult result = LoginResult::Failure;
    QString message;            // what to tell the operator; empty for Ok
    QString title;              // message title; empty for the program's own
    bool warning = false;       // exclamation icon (failures) instead of information
    bool focusPassword = false; // the focus goes to the password box, else to the login name
    OperatorSession session;    // the operator's values, for Ok
};

inline const QString kLoginPromptTitle = QStringLiteral("输入提示");

// Checks a login over `db`. The login name is trimmed; the password is compared
// exactly as typed. A right password stored in the older scrambled form is
// replaced by a hash on the spot (and the session carries the new stored value),
// but only while the stored value is still the one checked: a password another
// workstation stored meanwhile stays, and the login is checked against it.
// The library name comes from the database; when none is recorded the session
// gets kFallbackLibraryName so that the launch line never lacks it.
LoginOutcome checkLogin(db::Database& db, const QString& typedName, const QString& typedPassword);

inline const QString kFallbackLibraryName = QStringLiteral("图书馆");

}  // namespace folium::launcher
