#pragma once
// The frame of a working program's main window, over ProgramWindow: its icon
// tile, the workspace "MDIClient", the menus and toolbar of the program's
// tables (entries without a window greyed, and their keys too), the status
// panels "stb_1" …, resize to 1000 × 700, and the operation log's rows: the
// "进入" row when the window loads, the "退出" row when the operator confirms
// leaving. Each program gives its tables, its loading steps and how a failure
// shows; the opening of its windows stays with it.
//
//   MDI_main::MDI_main(VexaSession& s, db::Database& db, QWidget* parent)
//       : ProgramFrame(layout(), {db, oplog::LogProgram::Circulation, s.operatorName},
//                      [this](const QString& n) { runEntry(n); }, [this](const QString& k) { Tlbr_ButtonClick(k); },
//                      parent) { … panels()[i] … }
//   void MDI_main::Form_Load() { loadFrame([this] { status texts, clean-ups }); }

#include "common/oplog/operation_log.h"
#include "common/widgets/program_window.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

#include <exception>
#include <functional>

class QLabel;

namespace folium::db {
class Database;
}

namespace folium::ui {

struct ProgramFrameLayout {
    QString title = {};
    QString leaveQuestion = {};  // asked before the program ends
    QIcon icon = {};             // none: a tile of `glyph` in `colour`
    QString glyph = {};
    QColor colour = {};          // the icon's and the toolbar keys' tiles
    QColor workspace = {};       // background of the workspace "MDIClient"; invalid: the program makes its own
    QList<MenuTable> menus = {};
    QList<ToolbarKeyTable> keys = {};  // none: no toolbar from the frame
    // The entries whose windows the program has; the others and their keys are
    // greyed. Empty: every entry.
    std::function<bool(const QString&)> available = {};
    QList<int> panels = {};  // minimum widths of the status panels "stb_1" …; none: no status bar from the frame
    bool standardSize = true;  // resized to 1000 × 700
};

// Where the frame writes its rows, and how a failure of a row or of a loading
// step is shown.
struct ProgramLog {
    db::Database& db;
    oplog::LogProgram program;
    const QString& operatorName;
    void (*failed)(const std::exception&) = nullptr;  // nullptr: its description, information icon
};

class ProgramFrame : public ProgramWindow {
public:
    ~ProgramFrame() override;

protected:
    // `runEntry` runs a menu entry by its name, `runKey` a toolbar key by its key.
    ProgramFrame(const ProgramFrameLayout& layout, const ProgramLog& log,
                 const std::function<void(const QString&)>& runEntry,
                 const std::function<void(const QString&)>& runKey, QWidget* parent);

    const QList<QLabel*>& panels() const { return m_panels; }

    // Loading: `steps` (status texts, the program's own clean-ups), then the
    // "进入" row; a failure is shown and skips what follows.
    void loadFrame(const std::function<void()>& steps);
    // What leaving does after the "退出" row (files the program clears away).
    void setLeaving(std::function<void()> leaving) { m_leaving = std::move(leaving); }

    // Leaving: the question; on Yes the "退出" row, the leaving steps, the end.
    void closeEvent(QCloseEvent* event) override;

private:
    void writeRow(qint16 action);
    void fail(const std::exception& e) const;

    db::Database& m_db;
    oplog::LogProgram m_program;
    const QString& m_operatorName;
    void (*m_failed)(const std::exception&);
    QString m_leaveQuestion;
    std::function<void()> m_leaving;
    QList<QLabel*> m_panels;
};

}  // namespace folium::ui
