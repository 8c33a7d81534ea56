#pragma once
// The search program's start (Module1): one copy on the machine, the splash, the
// read-only connection from the connection settings, the number lengths, the
// splash held 3 seconds after that, then the search window. No launch line,
// no login, no log rows; closing the window ends the program.

#include <functional>
#include <memory>

#include <QPointer>

namespace folium::db {
class Database;
}
namespace folium::platform {
class SingleInstance;
}

namespace folium::tiqo {

class frm_splash;
class frm_yjts;

inline constexpr int kSplashHoldMs = 3000;

class TiqoStart {
public:
    TiqoStart();
    ~TiqoStart();

    // Returns kKeepRunning when the search window is shown, else the exit code.
    int Main();
    static constexpr int kKeepRunning = -1;

    db::Database* gConn() const { return m_conn.get(); }
    frm_yjts* searchWindow() const;
    int gBarcodeLen = 7;
    int gCardLen = 7;

    // What serves the window system during the hold (tests: nothing).
    std::function<void()> holdServe;

    // What ends the process once the search window has closed with no other window
    // left: the program's own (endAtOnce) ends it there and then, without waiting for
    // the threads of its connections, one of which may be opening its session anew on
    // a silent line for as long as its connect timeout. Nothing by default (tests put
    // a stand-in here).
    static std::function<void()>& processEnd();
    // Sets processEnd() to end the process at once (main(), before the start).
    static void endAtOnce();

private:
    struct End {
        int code;
    };
    void OpenConnection();
    [[noreturn]] void settingsMissing();
    void removeSplash();

    std::unique_ptr<platform::SingleInstance> m_instance;
    std::unique_ptr<db::Database> m_conn;
    QPointer<frm_splash> m_splash;
    QPointer<frm_yjts> m_window;
};

}  // namespace folium::tiqo
