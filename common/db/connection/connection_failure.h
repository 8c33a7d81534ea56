#pragma once
// A connection that could not be opened, told to the user: first a Chinese
// sentence saying what failed (which server or file, which account), decided by
// the code of the failure (connection_refusal.h) and never by its words, then the
// server's own text (or the client library's, where no server answered) with the
// client library's indentation taken out, in whatever language the server and the
// client library speak on the machine.
//
//   if (!psql.run())                      // a failure of a tool's own, told as the connection's
//       show(connectionFailure(cs, connectionRefusalCode(cs), psql.said));

#include "common/db/connection/connection_string.h"
#include "common/db/connection/connection_loss.h"

#include <QString>
#include <QStringList>

namespace folium::db {

// Whose words follow the sentence: a server's answer (it sent a code of its own),
// after 「服务器的答复：」, or the client library's own (no server answered: none
// reached, the line failed, no password to give where one was asked), after
// 「客户端程序库的说明：」.
enum class WordsOf { Server, ClientLibrary };

// Whose the words of a connection to `cs` refused with `code` are, by the code
// alone: the connection's course's codes (connection_refusal.h), none, and the
// 28P01 of a connection that had no password to give are the client library's.
WordsOf wordsOfRefusal(const ConnectionString& cs, const QString& code);

// A connection to `cs` that could not be opened: `code` why (the server's SQLSTATE
// or one of the connection's course, connection_refusal.h; empty for the embedded
// database and where none is known), `words` the driver's and the server's own,
// `whose` as wordsOfRefusal() tells unless given. The session words its own
// failures so (SessionFailure, session/session_failure.h).
QString connectionFailure(const ConnectionString& cs, const QString& code, const QString& words);
QString connectionFailure(const ConnectionString& cs, const QString& code, const QString& words, WordsOf whose);

// The server refused the login of `cs` for want of the right to connect to its
// database (42501, connection_refusal.h): a library's
// database takes its own staff login, its own terminals' role and the server's
// administrators alone, so the login is told to be none of that library's.
QString notTheLibrarysLogin(const ConnectionString& cs);
// "连接不上数据库服务器[host:port]：服务器没有运行、地址或端口不对，或网络不通。"
QString unreachableServer(const ConnectionString& cs);
// The server took no more connections (too_many_connections, 53300): the login's,
// the database's or the server's own limit, which the server's words then name.
QString connectionsAtLimit(const ConnectionString& cs);
// The server refused the connection and accepted the same at once after (another
// connection let its place go meanwhile): to be tried again.
QString refusedForAMoment(const ConnectionString& cs);

// A connection that worked, lost (the server restarted or stopped, the line cut),
// and not opened again at its next use: the server cannot be reached now, to be
// tried again shortly; the program opens it anew by itself. `reason` (the client
// library's words) follows as a detail. Where the server named a cause of its own
// (the login no longer accepted, the database gone: its code) that cause is said
// instead.
QString reopenFailure(const ConnectionString& cs, const QString& code, const QString& words);
QString reopenFailure(const ConnectionString& cs, const QString& code, const QString& words, WordsOf whose);

// What the operator is told of a statement that failed because the connection was
// lost under it (connection_loss.h): the server cannot be reached now;
// the transaction was cut and nothing of it was stored; or the write was sent and
// may or may not have been stored. `reason` follows as a detail, the server's
// answer where it came with a code, else the client library's. Where nothing
// was written and the server said by its code (`serverCode`, the SQLSTATE of the
// failure) that it ended the session (an administrator's termination or the
// server's stop, a crash of another server process, an idle session's limit),
// that is what is said, not that the server cannot be reached.
QString connectionLossMessage(const ConnectionString& cs, ConnectionLoss loss, const QString& reason,
                              const QString& serverCode = {});

// What every statement of a connection is told once an opening anew reached
// another library than the one it first opened (Database::takeRestoredLibrary):
// restored or replaced meanwhile; close the program and start it again. An
// embedded library's: its file replaced by another (named).
QString libraryReplacedMessage(const ConnectionString& cs);

// Why the embedded library's file `cs` names is not opened: the programs at
// `places` (platform::programPlace) still hold the file it replaced, whose log
// stands beside it (log_beside.h).
QString replacedFileStillInUse(const ConnectionString& cs, const QStringList& places);
// Why the embedded library's file `cs` names is not opened: the log beside it holds
// changes written for another file (`owner`, where it was found beside it; empty
// where not), left by a program that did not close it or by a tool (log_beside.h).
QString logOfAnotherFile(const ConnectionString& cs, const QString& owner);
// Why it is not opened: a tool of SQLite (not one of the suite's programs; its
// `place`, platform::programPlace) uses the log beside it, or the file it was
// written for (`owner`, where found), and that file is not the one at the name.
QString logHeldByTool(const ConnectionString& cs, const QString& place, const QString& owner);
// Why it is not opened: a tool of SQLite wrote the log beside it in exclusive
// locking mode, for a file nothing tells; `place` (platform::programPlace) where
// the tool holds the file at the name, empty where nothing holds it.
QString logOfTool(const ConnectionString& cs, const QString& place);

// What a statement on the embedded library `cs` names is told where SQLite found
// its file damaged, or no database at all (its result `code`, extended or not:
// SQLITE_CORRUPT, SQLITE_NOTADB); empty for any other code.
QString damagedFileMessage(const ConnectionString& cs, const QString& code);

// "host:port" of the server of `cs` ("[v6-address]:port").
QString serverName(const ConnectionString& cs);

// The server's text, each line trimmed and the empty ones dropped.
QString serverText(const QString& reason);

}  // namespace folium::db
