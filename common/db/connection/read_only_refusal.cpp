/*
 * Tells whether an error's code is PostgreSQL's read-only-transaction SQLSTATE, and builds the
 * Chinese message for it: a fixed sentence, then the server's words, trimmed, with the driver's
 * trailing code chopped and passed through serverText.
 */
#include "common/db/connection/read_only_refusal.h"

#include "common/db/connection/connection_failure.h"

namespace folium::db {

namespace {

const QLatin1String kReadOnlyTransaction("25006");

}  // namespace

bool isReadOnlyRefusal(const QString& code) { return code == kReadOnlyTransaction; }

QString readOnlyRefusalMessage(const QString& serverWords) {
    const QString sentence = QStringLiteral(
        "数据库服务器拒绝了这项修改，什么也没有改：这个事务是只读的。数据库服务器是只读的备用服务器，"
        "或者有设置使事务只读（例如数据库的所有者执行的 alter database … set default_transaction_read_only = on，"
        "或数据库中的函数执行的 set default_transaction_read_only）。请连接主服务器，或请数据库管理员检查这些设置。");
    QString words = serverWords.trimmed();
    // The driver puts the code after the server's message.
    const QString code = QLatin1Char('(') + kReadOnlyTransaction + QLatin1Char(')');
    // Words that are only "(25006)" chop down to empty.
    if (words.endsWith(code)) words.chop(code.size());
    words = serverText(words);
    // The reply line is added only when serverText leaves some words.
    return words.isEmpty() ? sentence : sentence + QStringLiteral("\n服务器的答复：") + words;
}

}  // namespace folium::db
