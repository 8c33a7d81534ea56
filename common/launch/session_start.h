#pragma once
// A working program's start up to its main window, over the steps of
// program_start.h, filling the values the program holds for its run (`Session`):
//
//   ParseCmdLine  the instance lock (unless the program allows several copies)
//                 and the launch line from the environment;
//   ParseLine     a given line: its fields into the session, and what the
//                 program takes beyond them (takeLine);
//   Open          the connection and the database check, the operator check,
//                 his id from the database, and the values the program reads
//                 before its window (readValues; a failure shows its
//                 description and ends with 1);
//   showMainWindow  the main window made on the session and the connection,
//                 loaded and shown on the whole screen.
//
// Each step returns false when the program is to end; it has then said why (or
// started the launcher) and exitCode() holds the code. A program's start
// derives from it and keeps its main window after the connection, so the
// window goes first:
//
//   class VexaStart : public launch::SessionStart<VexaSession> {
//       std::unique_ptr<MDI_main> m_main;
//   };
//   int VexaStart::Main() {
//       if (!ParseCmdLine() || !Open()) return exitCode();
//       return showMainWindow(m_main, &MDI_main::Form_Load);
//   }

#include "common/db/database.h"
#include "common/db/own_connection.h"
#include "common/launch/program_start.h"
#include "common/launch/startup_check.h"
#include "common/widgets/screen_place.h"

#include <functional>
#include <memory>

namespace folium::launch {

// What a start returns when the main window is shown and the program runs on.
inline constexpr int kKeepRunning = -1;

template <class Session>
struct SessionStartOptions {
    QString program = {};  // lower-case file name: the instance lock and the right flag
    Form form = Form::C;
    bool oneInstance = true;
    // What the program takes from the line beyond the fields every program takes.
    std::function<void(Session&, const LaunchData&)> takeLine = {};
    // The values read once the operator is checked; throws when it cannot.
    std::function<void(Session&, db::Database&)> readValues = {};
    // Whether that failure shows under "系统提示" or without a title.
    bool valuesFailureTitled = true;
};

template <class Session>
class SessionStart {
public:
    static constexpr int kKeepRunning = launch::kKeepRunning;

    explicit SessionStart(SessionStartOptions<Session> options)
        : m_options(std::move(options)),
          m_start({m_options.program, m_options.form, SchemaCheck::Upgrade, db::openOwnConnection}) {}
    SessionStart(const SessionStart&) = delete;
    SessionStart& operator=(const SessionStart&) = delete;

    bool ParseCmdLine() {
        if (m_options.oneInstance && !m_start.claimInstance()) return false;
        return ParseLine(fromEnvironment());
    }

    bool ParseLine(const QString& line) {
        if (!m_start.readLine(line)) return false;
        takeLaunchFields(session, m_start.data());
        if (m_options.takeLine) m_options.takeLine(session, m_start.data());
        return true;
    }

    bool Open() {
        gConn = m_start.openDatabase(session.connectString);
        if (!gConn) return false;
        const std::optional<int> userId = m_start.checkOperator(*gConn, session.loginName, session.password);
        if (!userId) {
            gConn.reset();
            return false;
        }
        // The id written in the launch line gives way to the one the database holds.
        session.userId = qint16(*userId);
        if (!m_options.readValues) return true;
        try {
            m_options.readValues(session, *gConn);
        } catch (const std::exception& e) {
            gConn.reset();
            return m_start.fail(e, m_options.valuesFailureTitled ? QString::fromUtf8(kMessageTitle) : QString());
        }
        return true;
    }

    int exitCode() const { return m_start.exitCode(); }

    // Makes the main window on the session and the connection into `window`,
    // runs its loading and shows it on the whole screen.
    template <class Window>
    int showMainWindow(std::unique_ptr<Window>& window, void (Window::*load)()) {
        window = std::make_unique<Window>(session, *gConn);
        (window.get()->*load)();
        ui::showOnWholeScreen(*window);
        return kKeepRunning;
    }

    Session session;
    std::unique_ptr<db::Database> gConn;

private:
    SessionStartOptions<Session> m_options;
    ProgramStart m_start;
};

}  // namespace folium::launch
