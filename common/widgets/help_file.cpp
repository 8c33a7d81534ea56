/*
 * Finds the help file beside the programs and opens it in the help window at a section. A window's
 * section is stored as a dynamic property on it and looked up along the parent chain. When none is
 * found, the lookup falls back to the program section held by a single HelpKey, a child of the
 * application found by its object name. HelpKey is an application-wide event filter that turns an
 * unmodified F1 into showHelpFile for the window the key was pressed in.
 */
#include "help_file.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/programs.h"
#include "common/widgets/help_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace folium::ui {

namespace {

constexpr const char* kSectionProperty = "_folium_help_section";

// F1 anywhere in the program (useHelpKey): an event filter of the application,
// so that it reaches the widgets of a modal window as those of any other.
class HelpKey final : public QObject {
public:
    explicit HelpKey(QString programSection) : QObject(qApp), m_programSection(std::move(programSection)) {
        setObjectName(QStringLiteral("helpKey"));
        qApp->installEventFilter(this);
    }

    QString programSection() const { return m_programSection; }
    void setProgramSection(QString section) { m_programSection = std::move(section); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // ShortcutOverride arrives before KeyPress and is claimed below; the KeyPress then opens
        // the help.
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only an F1 whose sole modifier, if any, is the keypad flag counts; Shift+F1 and other
        // combinations pass through.
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // F1 is this filter's alone: no shortcut of a window takes it first.
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        QWidget* window = static_cast<QWidget*>(watched)->window();
        // A list dropped down or a menu stands for the window it belongs to.
        while (window->windowType() == Qt::Popup && window->parentWidget()) window = window->parentWidget()->window();
        // F1 inside the help window itself is swallowed and opens nothing.
        if (dynamic_cast<HelpWindow*>(window)) return true;
        showHelpFile(window, helpSectionOf(*window));
        return true;
    }

private:
    QString m_programSection;
};

HelpKey* helpKey() {
    // Looking it up by name among direct children lets useHelpKey tell whether it is already
    // installed; the result is null before the application exists.
    return qApp ? qApp->findChild<HelpKey*>(QStringLiteral("helpKey"), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

QString helpFilePath() {
    return QDir(platform::programDir()).filePath(QStringLiteral("folium.html"));
}

void showHelpFile(QWidget* owner, const QString& anchor) {
    const QString file = helpFilePath();
    if (!QFileInfo(file).isFile()) {
        dialogs().info(QStringLiteral("找不到帮助文件：%1").arg(file));
        return;
    }
    HelpWindow& window = showHelpWindow(file, owner);
    if (!anchor.isEmpty()) window.showSection(anchor);
}

void useHelpKey(const QString& programSection) {
    // Example: a program run as prog.exe gets the section "prog.exe".
    const QString section = programSection.isEmpty()
                                ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                : programSection;
    // A repeated call only replaces the section, so one filter is installed however many times
    // this runs.
    if (HelpKey* key = helpKey())
        key->setProgramSection(section);
    else
        new HelpKey(section);
}

void setHelpSection(QWidget& window, const QString& anchor) {
    window.setProperty(kSectionProperty, anchor);
}

QString helpSectionOf(const QWidget& window) {
    // The walk up the parents lets a dialog opened over a window with a section inherit that
    // section.
    for (const QWidget* w = &window; w; w = w->parentWidget()) {
        const QString section = w->property(kSectionProperty).toString();
        if (!section.isEmpty()) return section;
    }
    const HelpKey* key = helpKey();
    return key ? key->programSection() : QString();
}

}  // namespace folium::ui
