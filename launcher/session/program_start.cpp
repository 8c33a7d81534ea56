/*
 * Turns a program-list item into a start for the logged-in operator. startItem checks the item's
 * right flag first and then opens the web catalogue or starts a program. A program start is built
 * by startRequestFor, which puts the launch line from launchLineFor into the started program's
 * environment. Every refusal or failure comes back as a StartOutcome message instead of an
 * exception.
 */
#include "program_start.h"

#include "common/launch/launch_line.h"
#include "common/platform/programs.h"

#include <QUrl>

namespace folium::launcher {

namespace {

// Only the three line-bearing kinds map to a launch form; NoLine and WebCatalogue give nullopt,
// which makes launchLineFor return nothing.
std::optional<launch::Form> formOf(StartKind kind) {
    switch (kind) {
    case StartKind::FormA: return launch::Form::A;
    case StartKind::FormB: return launch::Form::B;
    case StartKind::FormC: return launch::Form::C;
    default: return std::nullopt;
    }
}

// Builds a not-started outcome that carries the text to show; the title stays empty unless one is
// given.
StartOutcome tell(const QString& message, const QString& title = {}) {
    StartOutcome outcome;
    outcome.message = message;
    outcome.title = title;
    return outcome;
}

}  // namespace

// Copies the session's login, operator, stored password, user id and library name, plus the
// caller's connect string, into the launch data; launch::writeLine decides which of these the
// item's form uses.
std::optional<QString> launchLineFor(const ProgramItem& item, const OperatorSession& session,
                                     const QString& connectString) {
    const std::optional<launch::Form> form = formOf(item.kind);
    if (!form) return std::nullopt;
    launch::LaunchData data;
    data.loginName = session.loginName;
    data.operatorName = session.operatorName;
    data.storedPassword = session.storedPassword;
    data.connectString = connectString;
    data.userId = session.userId;
    data.libraryName = session.libraryName;
    return launch::writeLine(*form, data);
}

// The program path comes from the item key. The environment variable is set only for items with a
// form, so a NoLine item starts with no launch line.
platform::StartRequest startRequestFor(const ProgramItem& item, const OperatorSession& session,
                                       const QString& connectString) {
    platform::StartRequest request;
    request.program = platform::programPath(item.key);
    if (const std::optional<QString> line = launchLineFor(item, session, connectString))
        request.environment.insert(QString::fromLatin1(launch::kEnvironmentVariable), *line);
    request.windowState = item.window == WindowState::Maximised ? platform::WindowState::Maximised
                                                                : platform::WindowState::Normal;
    return request;
}

StartOutcome startItem(const ProgramItem& item, const OperatorSession& session, const QString& connectString,
                       const std::function<QString()>& webAddress) {
    // A rightFlag of -1 skips the check; otherwise the flag at that index of the operator's right
    // flags must be allowed before anything is started.
    if (item.rightFlag >= 0 && !rightAllows(session.rightFlags.at(item.rightFlag)))
        return tell(QStringLiteral("您没有权限使用[%1]！").arg(item.caption), kSystemPromptTitle);

    if (item.kind == StartKind::WebCatalogue) {
        // The address callback is asked only here, and an empty callback counts as no address
        // configured.
        const QString address = webAddress ? webAddress() : QString();
        if (address.isEmpty())
            return tell(QStringLiteral("当前未配置网上图书馆，请使用系统配置工具配置网上图书馆！"));
        // fromUserInput accepts a bare host name and turns it into a full URL; an invalid URL and
        // a refused open give the same message.
        const QUrl url = QUrl::fromUserInput(address);
        if (!url.isValid() || !platform::starter().openExternal(url))
            return tell(QStringLiteral("无法打开网上图书馆地址：%1").arg(address), kSystemPromptTitle);
        StartOutcome outcome;
        outcome.started = true;
        return outcome;
    }

    // Any failure of the starter is reported as the program not being installed under its caption.
    if (!platform::starter().start(startRequestFor(item, session, connectString)))
        return tell(QStringLiteral("此版本中[%1]未安装，请与供应商联系！").arg(item.caption), kSystemPromptTitle);
    StartOutcome outcome;
    outcome.started = true;
    return outcome;
}

}  // namespace folium::launcher
