#pragma once
// The start every working program makes before its main window opens:
//
//   1. one instance per program and user ("此子系统已经运行！", exit 0);
//   2. the launch line from the environment, in the program's form (an empty
//      line or a missing field starts the launcher and ends, exit 0; a line
//      that cannot be read shows why, exit 1);
//   3. the program's own connection and the database check ("无法连接数据库："
//      and the reason, or the schema's message, exit 1);
//   4. the operator check of startup_check.h (its message under "系统提示", exit 1).
//
// Each step returns false when the program is to end; it has then said why (or
// started the launcher) and exitCode() holds the code. What a program does
// beyond these (its own values, routines, main window) stays with the program.
//
//   launch::ProgramStart start({"vexa", launch::Form::C, launch::SchemaCheck::CheckOnly, open});
//   if (!start.claimInstance() || !start.readLine(launch::fromEnvironment())) return start.exitCode();

#include "common/launch/launch_line.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace folium::db {
class Database;
}
namespace folium::platform {
class SingleInstance;
}

namespace folium::launch {

inline constexpr char kAlreadyRunning[] = "此子系统已经运行！";
inline constexpr char kCannotConnect[] = "无法连接数据库：";

// Whether an older database of ours is upgraded on opening or refused with the
// schema's message.
enum class SchemaCheck { CheckOnly, Upgrade };

// Opens the program's connection from the line's connection string; throws
// (db::DbError with the reason) when it cannot.
using ConnectionOpener = std::function<std::unique_ptr<db::Database>(const QString& connectString)>;

struct ProgramStartOptions {
    QString program;  // lower-case file name: the instance lock and the right flag
    Form form = Form::C;
    SchemaCheck schema = SchemaCheck::CheckOnly;
    ConnectionOpener openConnection;
};

class ProgramStart {
public:
    explicit ProgramStart(ProgramStartOptions options);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // Takes the program's instance lock and keeps it as long as this object lives.
    bool claimInstance();
    // Reads `line` into data().
    bool readLine(const QString& line);
    // Opens the connection to `connectString` and checks the database; the
    // connection is handed over on success, nothing when the program is to end.
    std::unique_ptr<db::Database> openDatabase(const QString& connectString);
    // The operator of the line checked on `db`; his "user".id when allowed.
    std::optional<int> checkOperator(db::Database& db, const QString& loginName, const QString& storedPassword);

    // Shows `e` under "系统提示" and ends with 1, as the operator check does with
    // a database failure (for the reads a program adds to the check).
    bool failChecking(const std::exception& e);
    // Shows `e` in an information box titled `title` and ends with 1.
    bool fail(const std::exception& e, const QString& title);

    // Ends the start with `code` (the program has said why); returns false.
    bool end(int code);

    const LaunchData& data() const { return m_data; }
    int exitCode() const { return m_exitCode; }

private:

    ProgramStartOptions m_options;
    std::unique_ptr<platform::SingleInstance> m_instance;
    LaunchData m_data;
    int m_exitCode = 0;
};

// The fields every program's session takes from the line (not the user id:
// the program takes that from the database).
template <class Session>
void takeLaunchFields(Session& session, const LaunchData& data) {
    session.loginName = data.loginName;
    session.operatorName = data.operatorName;
    session.password = data.storedPassword;
    session.connectString = data.connectString;
    session.libraryName = data.libraryName;
}

}  // namespace folium::launch
