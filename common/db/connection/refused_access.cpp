/*
 * Recognises PostgreSQL's insufficient-privilege code and words the refusal in Chinese, naming the
 * login, then the server's trimmed message with the driver's trailing "(42501)" chopped and passed
 * through serverText.
 */
#include "common/db/connection/refused_access.h"

#include "common/db/connection/connection_failure.h"

namespace folium::db {

namespace {

const QLatin1String kRefusedAccess("42501");

}  // namespace

bool isRefusedAccess(const QString& code) { return code == kRefusedAccess; }

QString refusedAccessMessage(const QString& serverWords, const QString& login) {
    // An empty login gets a phrase for the program's own account instead of a bracketed name.
    const QString who = login.isEmpty() ? QStringLiteral("本程序所用账号") : QStringLiteral("账号[%1]").arg(login);
    const QString sentence = QStringLiteral("数据库服务器拒绝了%1的这项操作：这个账号没有所需的权限，请数据库管理员为它授权。").arg(who);
    QString words = serverWords.trimmed();
    // The driver puts the code after the server's message.
    const QString code = QLatin1Char('(') + kRefusedAccess + QLatin1Char(')');
    if (words.endsWith(code)) words.chop(code.size());
    words = serverText(words);
    return words.isEmpty() ? sentence : sentence + QStringLiteral("\n服务器的答复：") + words;
}

}  // namespace folium::db
