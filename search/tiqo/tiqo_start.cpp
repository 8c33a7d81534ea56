#include "tiqo_start.h"

#include "frm_splash.h"
#include "frm_yjts.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/programs.h"
#include "common/platform/single_instance.h"
#include "common/platform/starter.h"
#include "common/settings/store.h"
#include "common/text/describe.h"
#include "common/widgets/help_file.h"
#include "common/widgets/help_window.h"
#include "common/launch/splash_hold.h"
#include "search/catalogue/catalogue_search.h"
#include "search/catalogue/search_connection.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <cstdio>

#include <unistd.h>

namespace folium::tiqo {

namespace {

// Whether a window other than `closed` is still open: one the user sees, not one
// of another window's (a dialog carried by the search window goes with it).
bool otherWindowOpen(const QWidget* closed) {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != closed && w->isVisible() && !w->parentWidget() &&
            (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return true;
    return false;
}

// Ends the process when the window it watches has closed and no other is left:
// the window's close, then its hiding.
class EndWithWindow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            m_closing = true;
        } else if (event->type() == QEvent::Hide && m_closing) {
            auto* window = static_cast<QWidget*>(watched);
            if (!window->isVisible() && !otherWindowOpen(window))
                if (const auto& end = TiqoStart::processEnd()) end();
        }
        return false;
    }

private:
    bool m_closing = false;
};

}  // namespace

std::function<void()>& TiqoStart::processEnd() {
    static std::function<void()> end;
    return end;
}

void TiqoStart::endAtOnce() {
    processEnd() = [] {
        // A read-only program with nothing of its own to keep: the system closes
        // its connections and lets its guard go.
        std::fflush(nullptr);
        ::_exit(0);
    };
}

TiqoStart::TiqoStart() = default;

frm_yjts* TiqoStart::searchWindow() const { return m_window.data(); }

TiqoStart::~TiqoStart() {
    delete m_window.data();
    removeSplash();
}

int TiqoStart::Main() {
    try {
        // One on the machine, whoever starts it on whichever display: the machine's
        // terminal login holds the connections of one search only. The guard is
        // the settings file that holds the login: only those who read it can hold it.
        m_instance = platform::SingleInstance::onSharedFile(settings::filePath());
        if (m_instance->alreadyRunning()) {
            ui::dialogs().info(QStringLiteral("图书检索工具已经运行!\n") + m_instance->whereRunning());
            return 0;
        }
        m_splash = new frm_splash;
        m_splash->show();
        QCoreApplication::processEvents();

        OpenConnection();
        gBarcodeLen = search::numberLength(*m_conn, 1);
        gCardLen = search::numberLength(*m_conn, 2);
        launch::holdFor(kSplashHoldMs, holdServe);
        removeSplash();

        m_window = new frm_yjts(*m_conn);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->installEventFilter(new EndWithWindow(m_window));
        m_window->show();
        return kKeepRunning;
    } catch (const End& end) {
        removeSplash();
        return end.code;
    } catch (const std::exception& e) {
        ui::dialogs().error(describe(e));
        removeSplash();
        return 1;
    }
}

void TiqoStart::OpenConnection() {
    const settings::Settings stored = settings::Settings::read();
    if (stored.state() == settings::FileState::Unreadable) {
        ui::dialogs().error(QStringLiteral("注册表访问错误，请重新配置系统参数：") + stored.errorText());
        throw End{1};
    }
    // No file, or one without a server (the server utility's): nothing to connect with.
    if (!stored.namesServer()) settingsMissing();
    db::SessionFailure failure;
    m_conn = search::openSearchDatabase(stored, &failure);
    if (!m_conn) {
        // What failed in Chinese (and what to do when the login's connections are
        // all held), then the server's own lines.
        ui::dialogs().error(QStringLiteral("系统初始化错误：") +
                            search::searchConnectionFailure(search::searchConnection(stored), failure));
        throw End{1};
    }
    // Before its library is upgraded a library may still show the terminals more
    // than the search (an older borrowers' view read every reader).
    // A terminal stands in front of the readers: it never runs on a login that can write.
    if (const QString problem = search::searchStartProblem(*m_conn, stored); !problem.isEmpty()) {
        m_conn.reset();
        ui::dialogs().error(problem);
        throw End{1};
    }
}

void TiqoStart::settingsMissing() {
    ui::dialogs().info(QStringLiteral(
        "使用本系统前请先使用[系统配置工具]配置本系统；如果您不清楚如何配置本系统请参考[系统帮助]或与技术支持人员联系！"));
    ui::showHelpFile(nullptr, QStringLiteral("settings"));
    if (!platform::startProgram(QStringLiteral("config")))
        ui::dialogs().error(QStringLiteral("无法启动系统配置工具：%1").arg(platform::programPath(QStringLiteral("config"))));
    // The help is this program's own window: it stays until the user closes it.
    ui::waitForHelpWindow();
    throw End{0};
}

void TiqoStart::removeSplash() {
    if (m_splash) {
        m_splash->hide();
        delete m_splash.data();
    }
}

}  // namespace folium::tiqo
