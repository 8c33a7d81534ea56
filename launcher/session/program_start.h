#pragma once
// Starting an item of the program list for the logged-in operator: the right
// check, the launch line of the item's form, and the start itself through the
// program-starter seam (absolute path in the programs' folder, launch line in
// the started program's environment).

#include "operator_session.h"
#include "program_list.h"

#include "common/platform/starter.h"

#include <QString>
#include <functional>
#include <optional>

namespace folium::launcher {

inline const QString kSystemPromptTitle = QStringLiteral("系统提示");

// The launch line an item gets, or nothing for an item started without one.
std::optional<QString> launchLineFor(const ProgramItem& item, const OperatorSession& session,
                                     const QString& connectString);

// The start request of a program item (not for the web catalogue).
platform::StartRequest startRequestFor(const ProgramItem& item, const OperatorSession& session,
                                       const QString& connectString);

// What the operator is told after a start; empty message when nothing is to be said.
struct StartOutcome {
    bool started = false;
    QString message;
    QString title;
};

// Runs the starter for `item`. `webAddress` gives the stored web-catalogue
// address (asked only for that item).
StartOutcome startItem(const ProgramItem& item, const OperatorSession& session, const QString& connectString,
                       const std::function<QString()>& webAddress);

}  // namespace folium::launcher
