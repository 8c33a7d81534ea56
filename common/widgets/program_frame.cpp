/*
 * Builds a program's main-window frame from a layout table and writes the operation log's enter
 * row on load and its leave row on a confirmed close. Menu entries and toolbar keys are greyed by
 * the layout's availability test, and a failure of a row or a loading step goes to the program's
 * own handler or, without one, to the common failure box.
 */
#include "common/widgets/program_frame.h"

#include "common/artwork/tile.h"
#include "common/widgets/notices.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace folium::ui {

namespace {

QIcon frameIcon(const ProgramFrameLayout& layout) {
    if (!layout.icon.isNull()) return layout.icon;
    // With no icon given, one tile of the layout's colour and glyph is drawn at 16, 32 and 48
    // pixels.
    return tileIcon(layout.colour, layout.glyph, {16, 32, 48});
}

}  // namespace

ProgramFrame::ProgramFrame(const ProgramFrameLayout& layout, const ProgramLog& log,
                           const std::function<void(const QString&)>& runEntry,
                           const std::function<void(const QString&)>& runKey, QWidget* parent)
    : ProgramWindow(layout.title, frameIcon(layout), [] { QCoreApplication::exit(0); }, parent),
      m_db(log.db), m_program(log.program), m_operatorName(log.operatorName), m_failed(log.failed),
      m_leaveQuestion(layout.leaveQuestion) {
    if (layout.workspace.isValid()) {
        auto* workspace = new QMdiArea(this);
        workspace->setObjectName(QStringLiteral("MDIClient"));
        workspace->setBackground(layout.workspace);
        setCentralWidget(workspace);
    }
    // An empty availability test counts every name as available.
    const auto available = [&layout](const QString& name) { return !layout.available || layout.available(name); };
    for (QAction* entry : addMenuTable(layout.menus, runEntry)) entry->setEnabled(available(entry->objectName()));
    if (!layout.keys.isEmpty()) {
        const QList<QAction*> keys = addToolbarTable(layout.keys, layout.colour, runKey);
        // The actions come back in the table's order, so action i belongs to row i of layout.keys,
        // and that row's menu entry decides whether the key is enabled.
        for (qsizetype i = 0; i < keys.size(); ++i)
            keys[i]->setEnabled(available(QString::fromLatin1(layout.keys[i].entry)));
    }
    if (!layout.panels.isEmpty()) {
        QStatusBar* bar = addProgramStatusBar();
        for (qsizetype i = 0; i < layout.panels.size(); ++i)
            m_panels << addStatusPanel(*bar, QStringLiteral("stb_%1").arg(i + 1), layout.panels[i]);
    }
    if (layout.standardSize) resize(1000, 700);
}

ProgramFrame::~ProgramFrame() = default;

void ProgramFrame::fail(const std::exception& e) const {
    if (m_failed)
        m_failed(e);
    else
        showFailure(e);
}

void ProgramFrame::writeRow(qint16 action) {
    showNotice(oplog::WriteLog(m_db, m_program, m_operatorName, action));
}

void ProgramFrame::loadFrame(const std::function<void()>& steps) {
    try {
        if (steps) steps();
        // The enter row is written only after every step ran; a throwing step skips it.
        writeRow(oplog::LogAction::Enter);
    } catch (const std::exception& e) {
        fail(e);
    }
}

void ProgramFrame::closeEvent(QCloseEvent* event) {
    closeProgram(*event, m_leaveQuestion, [this] {
        try {
            writeRow(oplog::LogAction::Leave);
        } catch (const std::exception& e) {
            fail(e);
        }
        // The leaving steps run even when the leave row failed, because the failure is caught and
        // shown above.
        if (m_leaving) m_leaving();
    });
}

}  // namespace folium::ui
