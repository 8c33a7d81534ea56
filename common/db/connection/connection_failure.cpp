/*
 * Turns failed, lost or refused connections into Chinese messages for the operator. Each message
 * has a fixed sentence chosen from the failure's code, the loss kind or the file state, never from
 * the message text. namedCause recognises particular codes, and whatFailed, reopenFailure and
 * connectionLossMessage fall back to generic sentences when it returns empty. withDetail then
 * appends the server's or client library's text, trimmed by serverText, under a label chosen by a
 * WordsOf value. For the embedded database, connectionFailure passes the text through
 * platform::systemReason and keeps the result only when it starts in Chinese.
 */
#include "common/db/connection/connection_failure.h"

#include "common/db/connection/connection_refusal.h"
#include "common/db/connection/refused_access.h"

#include "common/platform/system_reason.h"

#include <QStringList>

namespace folium::db {

namespace {

// Whether systemReason() said a reason in our words.
bool startsInChinese(const QString& text) {
    // Only the first code unit is tested. A reason beginning with ASCII, such as a digit or a
    // Latin letter, counts as not ours even if Chinese follows it.
    return !text.isEmpty() && text.at(0).unicode() >= 0x2e80;
}

// The cause of a refused connection, by its code (connection_refusal.h); empty for a code that names none of these. The server's
// words, in whatever language it speaks, follow the sentence as they are.
QString namedCause(const ConnectionString& cs, const QString& code) {
    const QString server = serverName(cs);
    // Refused for want of the right to connect to the database: a library's database
    // takes its own logins alone (search_role.h).
    if (isRefusedAccess(code)) return notTheLibrarysLogin(cs);
    if (code == QLatin1String("28P01"))  // invalid_password: refused, or asked for and none given
        return QStringLiteral("数据库服务器[%1]不接受账号[%2]和所填的密码。").arg(server, cs.user);
    if (code == QLatin1String("28000"))  // invalid_authorization_specification
        return QStringLiteral("数据库服务器[%1]不允许账号[%2]从本机连接：服务器上没有这个账号，这个账号不能登录，"
                              "或者服务器的 pg_hba.conf 不允许本机以它连接。").arg(server, cs.user);
    if (code == QLatin1String("3D000"))  // invalid_catalog_name
        return QStringLiteral("数据库服务器[%1]上没有数据库[%2]。").arg(server, cs.database);
    if (code == QLatin1String("53300")) return connectionsAtLimit(cs);  // too_many_connections
    // kAcceptedNow is one of the connection's own codes, not a server SQLSTATE.
    if (code == QLatin1String(kAcceptedNow)) return refusedForAMoment(cs);
    // Empty means the caller picks its own fallback sentence.
    return {};
}

// What went wrong, as far as the code tells it.
QString whatFailed(const ConnectionString& cs, const QString& code) {
    // A named cause wins, so kServerNotReached is reached only when namedCause gave nothing.
    if (const QString named = namedCause(cs, code); !named.isEmpty()) return named;
    if (code == QLatin1String(kServerNotReached)) return unreachableServer(cs);
    // The placeholder numbers decide the filling, not their position in the text: %1 takes the
    // server and %2 the user, even though %2 appears first.
    return QStringLiteral("无法以账号[%2]连接数据库服务器[%1]。").arg(serverName(cs), cs.user);
}

}  // namespace

QString notTheLibrarysLogin(const ConnectionString& cs) {
    // %3 appears three times, and each occurrence takes cs.database.
    return QStringLiteral("账号[%2]不是数据库服务器[%1]上数据库[%3]这个图书馆的账号，数据库[%3]不接受它连接："
                          "每个馆的数据库只接受本馆的馆员账号、本馆检索终端的账号和数据库服务器的管理员。"
                          "请填写数据库[%3]的账号，或者检查所填的数据库是否是本馆的。")
        .arg(serverName(cs), cs.user, cs.database);
}

QString connectionsAtLimit(const ConnectionString& cs) {
    return QStringLiteral("数据库服务器[%1]不再接受新的连接：账号[%2]、数据库[%3]或者整个服务器的连接数已经达到上限"
                          "（服务器的答复说明是哪一个）。请关闭一些连接它的程序后再试，或者请数据库管理员提高相应的连接数上限。")
        .arg(serverName(cs), cs.user, cs.database);
}

QString refusedForAMoment(const ConnectionString& cs) {
    return QStringLiteral("数据库服务器[%1]一时没有接受账号[%2]的连接，再试时已经接受：请再试一次。")
        .arg(serverName(cs), cs.user);
}

QString unreachableServer(const ConnectionString& cs) {
    return QStringLiteral("连接不上数据库服务器[%1]：服务器没有运行、地址或端口不对，或网络不通。").arg(serverName(cs));
}

namespace {

// When the reason trims to nothing, the sentence stands alone. Otherwise the trimmed text, not the
// raw reason, is appended after a label chosen by whose.
QString withDetail(const QString& sentence, WordsOf whose, const QString& reason) {
    const QString text = serverText(reason);
    if (text.isEmpty()) return sentence;
    return sentence + (whose == WordsOf::Server ? QStringLiteral("\n服务器的答复：") : QStringLiteral("\n客户端程序库的说明："))
        + text;
}

// A loss that carries any server code has the server's words, and one without a code has the
// client library's.
WordsOf wordsOfLoss(const QString& serverCode) {
    return serverCode.isEmpty() ? WordsOf::ClientLibrary : WordsOf::Server;
}

QString serverAwayNow(const ConnectionString& cs) {
    return QStringLiteral("暂时连不上数据库服务器[%1]：服务器可能正在重新启动或已经停止，或者网络不通。"
                          "请稍后再试，程序会自动重新连接，不必关闭程序。").arg(serverName(cs));
}

}  // namespace

QString reopenFailure(const ConnectionString& cs, const QString& code, const QString& words) {
    return reopenFailure(cs, code, words, wordsOfRefusal(cs, code));
}

// A named code such as 3D000 replaces the generic "server away now" sentence with its own cause.
QString reopenFailure(const ConnectionString& cs, const QString& code, const QString& words, WordsOf whose) {
    const QString named = namedCause(cs, code);
    return withDetail(named.isEmpty() ? serverAwayNow(cs) : named, whose, words);
}

namespace {

// The session's end the server itself told, by its code; empty for a code that
// names none (the connection failed, or no code came).
QString endedByServer(const QString& server, const QString& code) {
    // Only these three SQLSTATEs count as the server ending the session. Any other code gives
    // empty.
    if (code == QLatin1String("57P01"))
        return QStringLiteral("数据库服务器[%1]结束了本程序的这个连接（数据库管理员结束了它，或者服务器正在停止）").arg(server);
    if (code == QLatin1String("57P02"))
        return QStringLiteral("数据库服务器[%1]结束了本程序的这个连接（服务器的另一个进程异常退出，服务器结束了所有连接）").arg(server);
    if (code == QLatin1String("57P05"))
        return QStringLiteral("本程序的这个连接空闲太久，数据库服务器[%1]结束了它").arg(server);
    return {};
}

}  // namespace

// TransactionCut and OutcomeUnknown return their own sentences whatever serverCode is. Unreachable
// and None go on to check whether the server ended the session, and fall back to the server-away
// sentence.
QString connectionLossMessage(const ConnectionString& cs, ConnectionLoss loss, const QString& reason,
                              const QString& serverCode) {
    const QString server = serverName(cs);
    switch (loss) {
    case ConnectionLoss::TransactionCut:
        return withDetail(QStringLiteral("与数据库服务器[%1]的连接在操作中途断开了：这次操作的修改一项也没有保存"
                                         "（服务器已撤销了它）。请稍后再做一次，程序会自动重新连接。").arg(server),
                          wordsOfLoss(serverCode), reason);
    case ConnectionLoss::OutcomeUnknown:
        return withDetail(QStringLiteral("与数据库服务器[%1]的连接在等待保存结果时断开了：这次的修改可能已经保存，"
                                         "也可能没有保存。请稍后重新打开或查询这份数据，看清是否已经保存，"
                                         "再决定是否重做；程序不会自己再保存一次。").arg(server),
                          wordsOfLoss(serverCode), reason);
    case ConnectionLoss::Unreachable:
    case ConnectionLoss::None: break;
    }
    if (const QString ended = endedByServer(server, serverCode); !ended.isEmpty())
        return withDetail(ended + QStringLiteral("：这次的操作没有完成，没有保存任何修改。请再做一次，"
                                                 "程序会自动重新连接，不必关闭程序。"),
                          wordsOfLoss(serverCode), reason);
    return withDetail(serverAwayNow(cs), wordsOfLoss(serverCode), reason);
}

QString libraryReplacedMessage(const ConnectionString& cs) {
    // For SQLite, cs.database is the file name, so no server name is used.
    if (cs.isSqlite())
        return QStringLiteral("数据库文件[%1]已经不是本程序打开时的那个文件：在这期间有另一个文件（别的图书馆的文件，"
                              "或者本馆较早的副本）被放到了它的位置上。为了不把数据读错或写错，本程序不再读写它，"
                              "这次的操作没有保存。请关闭本程序，再重新启动。").arg(cs.database);
    const QString what = QStringLiteral("数据库服务器[%1]上的数据库[%2]").arg(serverName(cs), cs.database);
    return QStringLiteral("%1已经不是本程序打开时的那个图书馆：图书馆在这期间被恢复或替换了"
                          "（或者同一地址上已经是另一台数据库服务器）。为了不把数据读错或写错，"
                          "本程序不再读写它，这次的操作没有保存。请关闭本程序，再重新启动。").arg(what);
}

QString replacedFileStillInUse(const ConnectionString& cs, const QStringList& places) {
    return QStringLiteral("数据库文件[%1]已经被另一个文件替换了，而还在使用被替换的那个文件的程序（%2）仍然用着"
                          "留在它旁边的日志[%1-wal]。为了不把那个文件的数据写进这个文件，本程序没有打开它。"
                          "请先关闭这些程序，再重新启动本程序。")
        .arg(cs.database, places.join(QStringLiteral("；")));
}

QString logOfAnotherFile(const ConnectionString& cs, const QString& owner) {
    // An empty owner chooses wording that says the other file is no longer in the folder, and
    // later refers back to it as 那个文件 instead of by name.
    const QString whose = owner.isEmpty() ? QStringLiteral("另一个文件（它已经不在这个文件夹里）")
                                          : QStringLiteral("另一个文件[%1]").arg(owner);
    const QString back = owner.isEmpty() ? QStringLiteral("那个文件") : QStringLiteral("[%1]").arg(owner);
    return QStringLiteral("数据库文件[%1]旁边的日志[%1-wal]里有%2的修改，不是现在这个文件的：那个文件被替换时，"
                          "使用它的程序（或工具）没有正常关闭，它最后的修改还只在这个日志里。为了不把那个文件的数据"
                          "写进这个文件，本程序没有打开它。要保留那些修改，请关闭所有程序，把%3改回名字[%1]，"
                          "启动本程序再关闭（修改就写回它里面了），然后再换上现在这个文件；不要那些修改时，"
                          "请管理员把[%1-wal]和[%1-shm]移走。然后再启动本程序。")
        .arg(cs.database, whose, back);
}

QString logHeldByTool(const ConnectionString& cs, const QString& place, const QString& owner) {
    const QString whose = owner.isEmpty() ? QStringLiteral("另一个文件") : QStringLiteral("另一个文件[%1]").arg(owner);
    return QStringLiteral("数据库文件[%1]旁边的日志[%1-wal]是为%2写的，而SQLite的工具（%3）还在使用它或那个文件。"
                          "为了不把那个文件的数据写进这个文件，本程序没有打开它。请先关闭这个工具，再启动本程序。")
        .arg(cs.database, whose, place);
}

QString logOfTool(const ConnectionString& cs, const QString& place) {
    // A non-empty place means a tool holds the file now. An empty place gives the longer text
    // about a log of unknown origin.
    if (!place.isEmpty())
        return QStringLiteral("数据库文件[%1]正被SQLite的工具（%2）以独占方式使用着，本程序无法打开它。"
                              "请先关闭这个工具，再启动本程序。")
            .arg(cs.database, place);
    return QStringLiteral("数据库文件[%1]旁边的日志[%1-wal]里有修改，是SQLite的工具以独占方式写的，"
                          "不知道是为哪个文件写的：写它的工具如果开着的是已经被换掉的那个文件，这些修改就不属于现在这个文件。"
                          "为了不把别的文件的数据写进这个文件，本程序没有打开它。请先关闭所有SQLite的工具；"
                          "日志是现在这个文件的，就用工具打开这个文件再关闭（工具会把修改写进去），不是的，"
                          "就请管理员把[%1-wal]移走。然后再启动本程序。")
        .arg(cs.database);
}

QString damagedFileMessage(const ConnectionString& cs, const QString& code) {
    bool number = false;
    // Extended SQLite result codes keep the primary code in the low byte. For example, 267 & 0xff
    // is 11, so it is treated as SQLITE_CORRUPT.
    const int primary = code.toInt(&number) & 0xff;
    // A code that is not a number, including an empty one, gives an empty message.
    if (!number) return {};
    if (primary == 11)  // SQLITE_CORRUPT
        return QStringLiteral("数据库文件[%1]已经损坏，这次的操作没有完成。请不要再用它，"
                              "请管理员检查这个文件，或者用最近的备份恢复数据库。").arg(cs.database);
    if (primary == 26)  // SQLITE_NOTADB
        return QStringLiteral("文件[%1]不是数据库文件，或者它的开头已经损坏，这次的操作没有完成。"
                              "请检查所填的数据库文件，或者请管理员用最近的备份恢复数据库。").arg(cs.database);
    return {};
}

QString serverName(const ConnectionString& cs) {
    // A host containing a colon is put in brackets so the port stays distinct. For example, ::1
    // with port 5432 gives [::1]:5432.
    const QString host = cs.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + cs.host + QLatin1Char(']') : cs.host;
    return QStringLiteral("%1:%2").arg(host).arg(cs.port);
}

QString serverText(const QString& reason) {
    QStringList lines;
    // simplified() collapses runs of internal whitespace and trims the ends. For example, "FATAL:
    // x\n\n   y" becomes "FATAL: x\ny".
    for (const QString& line : reason.split(QLatin1Char('\n'))) {
        const QString trimmed = line.simplified();
        if (!trimmed.isEmpty()) lines << trimmed;
    }
    return lines.join(QLatin1Char('\n'));
}

WordsOf wordsOfRefusal(const ConnectionString& cs, const QString& code) {
    // These codes arise without any server answer: none was given, none was reached, the line
    // failed, or the connection was accepted only on a retry.
    if (code.isEmpty() || code == QLatin1String(kServerNotReached) || code == QLatin1String(kConnectionFailed) ||
        code == QLatin1String(kAcceptedNow))
        return WordsOf::ClientLibrary;
    // A server that asked for a password given none sent nothing of its own: the client
    // library gave up (it sends no empty password).
    if (code == QLatin1String("28P01") && cs.password.isEmpty()) return WordsOf::ClientLibrary;
    return WordsOf::Server;
}

QString connectionFailure(const ConnectionString& cs, const QString& code, const QString& words) {
    return connectionFailure(cs, code, words, wordsOfRefusal(cs, code));
}

// The code chooses the sentence only for a server. The SQLite sentence names the file and ignores
// the code.
QString connectionFailure(const ConnectionString& cs, const QString& code, const QString& words, WordsOf whose) {
    const QString text = serverText(words);
    const QString sentence = cs.isSqlite() ? QStringLiteral("无法打开数据库文件[%1]。").arg(cs.database)
                                           : whatFailed(cs, code);
    if (text.isEmpty()) return sentence;
    // A server connection's words get the label that whose chooses. The embedded path below uses
    // its own two labels.
    if (!cs.isSqlite()) return withDetail(sentence, whose, words);
    // The embedded database's reason in our words; words we cannot say so, as its own.
    const QString said = platform::systemReason(text);
    // If systemReason gives a Chinese sentence, it replaces the text. Otherwise SQLite's own
    // trimmed text is shown.
    return sentence + (startsInChinese(said) ? QStringLiteral("\n原因：") + said
                                                        : QStringLiteral("\nSQLite的答复：") + text);
}

}  // namespace folium::db
