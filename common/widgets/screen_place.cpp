#include "common/widgets/screen_place.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace folium::ui {

namespace {

// The least a window manager's frame is taken to need: a title bar and borders.
constexpr QMargins kLeastFrame{4, 28, 4, 8};

// A window's frame as the window system gives it now, or its inside where it
// has none yet. The widget's own frameGeometry() keeps the margins read at the
// window's last move, which on a busy machine may be those of a frame the
// window manager was still making (a frame of 1×1 at the window's corner): a
// frame that does not hold the window is none.
QRect frameNow(const QWidget& window) {
    const QRect inner = window.geometry();
    const QWindow* handle = window.windowHandle();
    const QRect frame = handle && window.isVisible() ? handle->frameGeometry() : window.frameGeometry();
    return frame.contains(inner) ? frame : inner;
}

QMargins frameOf(const QWidget* window) {
    if (!window || !window->isVisible()) return kLeastFrame;
    const QRect frame = frameNow(*window), inner = window->geometry();
    return {std::max(kLeastFrame.left(), inner.left() - frame.left()),
            std::max(kLeastFrame.top(), inner.top() - frame.top()),
            std::max(kLeastFrame.right(), frame.right() - inner.right()),
            std::max(kLeastFrame.bottom(), frame.bottom() - inner.bottom())};
}

// Puts a window's frame at `topLeft`. Before the window exists on the screen
// its place is given as that of its inside, the frame it will get added: a
// window whose first place is given as its frame's keeps for good the window
// manager's way of reading every later place as the frame's, so that a later
// setGeometry (keepWindowsBelowBars) could land it a title bar lower than asked
// and over the screen's foot, depending on which request the window manager
// reads first.
void moveFrameTo(QWidget& window, QPoint topLeft, const QMargins& frame) {
    if (window.testAttribute(Qt::WA_WState_Created))
        window.move(topLeft);
    else
        window.setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), window.size()));
}

// Keeps the windows opening over a program's main window below its bars
// (keepWindowsBelowBars): an event filter of the application, living as long
// as the main window.
class BelowBars final : public QObject {
public:
    explicit BelowBars(QMainWindow& main) : QObject(&main), m_main(main) {
        setObjectName(QStringLiteral("belowBars"));
        qApp->installEventFilter(this);
    }

    // A widget's native window is shown after the widget's own show event and
    // before it is mapped: the one moment its window is placed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWindowType()) return false;
        QWidget* window = widgetOf(static_cast<QWindow*>(watched));
        if (window && window != &m_main && kept(*window)) place(*window);
        return false;
    }

private:
    static QWidget* widgetOf(const QWindow* native) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == native) return w;
        return nullptr;
    }

    bool kept(const QWidget& window) const {
        if (!m_main.isVisible() || m_main.isMinimized()) return false;
        switch (window.windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
        case Qt::ForeignWindow:
            return false;
        default:
            break;
        }
        if (window.windowFlags() & (Qt::BypassWindowManagerHint | Qt::X11BypassWindowManagerHint)) return false;
        return !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    }

    void place(QWidget& window) const {
        const QScreen* screen = m_main.screen();
        if (!screen) return;
        const bool shownBefore = window.property(kPlaced).toBool();
        window.setProperty(kPlaced, true);
        // Its own frame where it had one when it was last shown; else that of
        // the main window (before a window is first shown, the frame the window
        // system reports is not the one the window manager will draw).
        const QRect inner = window.geometry(), own = frameNow(window);
        const QMargins frame = shownBefore && own != inner
                                   ? QMargins(inner.left() - own.left(), inner.top() - own.top(),
                                              own.right() - inner.right(), own.bottom() - inner.bottom())
                                   : frameOf(&m_main);
        // Below the bars; where the main window stands lower on the screen (the
        // operator made it smaller) and leaves too little room below them, the
        // whole free area.
        const QRect area = screen->availableGeometry();
        QRect room = area;
        room.setTop(std::clamp(barsBottom(m_main), area.top(), area.bottom()));
        if (room.height() < std::max(area.height() / 2, window.minimumHeight() + frame.top() + frame.bottom()))
            room = area;
        // Shown again where it lies whole in the room: it stays there. One
        // without a place of its own has just been centred again by Qt, and is
        // placed.
        if (shownBefore && window.testAttribute(Qt::WA_Moved) && room.contains(inner.marginsAdded(frame))) return;

        QSize size = window.size()
                         .boundedTo(room.size().shrunkBy(frame))
                         .expandedTo(window.minimumSize())
                         .boundedTo(window.maximumSize());
        // Made shorter, a window may change its width (a message box by its
        // text's scroll bar): it is placed at the size it then has.
        if (size != window.size()) {
            window.resize(size);
            size = window.size();
        }
        const QSize whole = size.grownBy(frame);
        // Over the window it was opened from, or over the room below the bars.
        const QWidget* opener = window.parentWidget() ? window.parentWidget()->window() : nullptr;
        const QRect over = opener && opener != &m_main && opener->isVisible() ? frameNow(*opener) : room;
        const int x = std::clamp(over.center().x() - whole.width() / 2, room.left(),
                                 std::max(room.left(), room.right() + 1 - whole.width()));
        const int y = std::clamp(over.center().y() - whole.height() / 2, room.top(),
                                 std::max(room.top(), room.bottom() + 1 - whole.height()));
        // The window exists by now: its geometry is that inside the frame.
        window.setGeometry(QRect(QPoint(x + frame.left(), y + frame.top()), size));
    }

    static constexpr const char* kPlaced = "_folium_placed_below_bars";  // shown and placed before
    QMainWindow& m_main;
};

}  // namespace

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.isVisible() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Not shown yet: the frame the window manager will add, unless it draws none.
    const bool frameless = window.windowType() == Qt::SplashScreen || window.windowType() == Qt::Popup ||
                           window.windowType() == Qt::ToolTip || (window.windowFlags() & Qt::FramelessWindowHint);
    const QMargins frame = window.isVisible() || frameless ? QMargins() : kLeastFrame;
    const QSize size = window.frameGeometry().size().grownBy(frame);
    moveFrameTo(window, QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2),
                frame);
}

void placeWithinScreen(QWidget& window, QSize wanted, const QWidget* over) {
    const QWidget* overWindow = over ? over->window() : nullptr;
    const bool overShown = overWindow && overWindow->isVisible();
    const QScreen* screen = overShown ? overWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(overWindow);
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = wanted.boundedTo(room).expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
    window.resize(size);
    const QSize outer = size.grownBy(frame);
    const QRect target = !overShown          ? area
                         : over == overWindow ? frameNow(*overWindow)
                                              : QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    // Centred over the target, never above its top (unless the screen's bottom
    // leaves no other room), and whole in the screen's free area.
    const int x = target.center().x() - outer.width() / 2;
    const int y = std::max(target.center().y() - outer.height() / 2, target.top());
    moveFrameTo(window,
                QPoint(std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
                       std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()))),
                frame);
}

void placeWorkingWindow(QWidget& window, QSize wanted, const QWidget* parent) {
    const auto* main = parent ? qobject_cast<const QMainWindow*>(parent->window()) : nullptr;
    const QWidget* work = main && main->centralWidget() ? main->centralWidget() : nullptr;
    if (work && main->isVisible()) {
        // No taller than the room below the menu bar and toolbar.
        const QRect area = main->screen()->availableGeometry();
        const QMargins frame = frameOf(main);
        const int below = area.bottom() + 1 - work->mapToGlobal(QPoint(0, 0)).y() - frame.top() - frame.bottom();
        if (below > 0) wanted.setHeight(std::min(wanted.height(), below));
    }
    placeWithinScreen(window, wanted, work ? work : parent);
}

void showOnWholeScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
}

int barsBottom(const QMainWindow& main) {
    int bottom = main.geometry().top();
    const auto lower = [&bottom](const QWidget* bar) {
        if (bar && bar->isVisible()) bottom = std::max(bottom, bar->mapToGlobal(QPoint(0, bar->height())).y());
    };
    lower(main.menuWidget());
    for (const QToolBar* bar : main.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (main.toolBarArea(bar) == Qt::TopToolBarArea) lower(bar);
    return bottom;
}

void keepWindowsBelowBars(QMainWindow& main) {
    if (!main.findChild<BelowBars*>(QStringLiteral("belowBars"), Qt::FindDirectChildrenOnly)) new BelowBars(main);
}

}  // namespace folium::ui
