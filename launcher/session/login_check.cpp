#include "login_check.h"

#include "common/auth/password_hash.h"
#include "common/db/database.h"
#include "common/db/setup/setup.h"
#include "common/platform/clock.h"

namespace folium::launcher {

namespace {

LoginOutcome refuse(LoginResult result, const QString& message, const QString& title,
                    bool focusPassword) {
    LoginOutcome outcome;
    outcome.result = result;
    outcome.message = message;
    outcome.title = title;
    outcome.focusPassword = focusPassword;
    return outcome;
}

LoginOutcome failure(const QString& description) {
    LoginOutcome outcome;
    outcome.result = LoginResult::Failure;
    outcome.message = description;
    outcome.warning = true;
    return outcome;
}

// The operator's values, read from the row: rights by column position.
OperatorSession sessionFromRow(const db::Row& row) {
    OperatorSession session;
    session.userId = row.int16(QStringLiteral("id"));
    session.loginName = row.requiredText(QStringLiteral("dlm")).trimmed();
    session.storedPassword = row.requiredText(QStringLiteral("yhmm"));
    session.operatorName = row.requiredText(QStringLiteral("yhxm")).trimmed();
    if (row.columnCount() < kFirstRightColumn + kRightFlagCount)
        throw db::ValueError(QStringLiteral("操作员表缺少权限列"));
    for (int i = 0; i < kRightFlagCount; ++i) session.rightFlags[i] = row.int16(kFirstRightColumn + i);
    return session;
}

}  // namespace

LoginOutcome checkLogin(db::Database& db, const QString& typedName, const QString& typedPassword) {
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return refuse(LoginResult::EmptyName, QStringLiteral("登录名称不能为空！"), {}, false);

    try {
        OperatorSession session;
        // A password stored in the older form is stored again as a hash only while it
        // still holds what was checked: an administrator who set a new password
        // meanwhile keeps it, and the login is checked again against what he stored.
        for (int attempt = 0;; ++attempt) {
            const db::ResultTable table =
                db.select(QStringLiteral("select * from \"user\" where dlm = ?"), {name});
            if (table.rowCount() == 0)
                return refuse(LoginResult::UnknownName, QStringLiteral("登录名称错误！"), kLoginPromptTitle, false);

            const db::Row row = table.row(0);
            if (!row.isNull(QStringLiteral("zt")) && row.int16(QStringLiteral("zt")) != 0)
                return refuse(LoginResult::AccountStopped, QStringLiteral("用户账号已经停用！"), kLoginPromptTitle,
                              false);

            const QString stored = row.requiredText(QStringLiteral("yhmm"));
            const auth::PasswordCheck check = auth::checkPassword(typedPassword, stored);
            if (check == auth::PasswordCheck::Rejected)
                return refuse(LoginResult::WrongPassword, QStringLiteral("密码错误！"), kLoginPromptTitle, true);

            session = sessionFromRow(row);
            if (check != auth::PasswordCheck::AcceptedNeedsRehash) break;
            const QString hash = auth::hashPassword(typedPassword);
            if (db.execute(QStringLiteral("update \"user\" set yhmm = ? where id = ? and yhmm = ?"),
                           {hash, session.userId, stored}) == 1) {
                session.storedPassword = hash;
                break;
            }
            // Changed while it was checked, again and again: the login stands on the
            // password it checked, which stays stored in its older form or not at all.
            if (attempt == 2) break;
        }
        session.libraryName = db::libraryName(db).trimmed();
        if (session.libraryName.isEmpty()) session.libraryName = kFallbackLibraryName;
        session.loginTime = platform::clock().time();

        LoginOutcome outcome;
        outcome.result = LoginResult::Ok;
        outcome.session = session;
        return outcome;
    } catch (const db::DbError& e) {
        return failure(e.message());
    } catch (const std::exception& e) {
        return failure(QString::fromStdString(e.what()));
    }
}

}  // namespace folium::launcher
