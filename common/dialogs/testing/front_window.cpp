/*
 * Tells, on a real screen, whether a window stands in front of the others. lookAtFront first polls
 * through waitFor until the window is active and its own pixels match what the screen shows at its
 * place. It then records whether the window is active, where the keyboard focus sits and that
 * match share, and saves a screen picture. waitFor serves events between checks so that the window
 * manager's mapping and focus reach Qt.
 */
#include "common/dialogs/testing/front_window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace folium::ui::testing {

// ready is checked before the deadline, so a condition already true returns true even when ms is
// 0. Each round serves events for up to 20 ms and then sleeps 10 ms.
bool waitFor(const std::function<bool()>& ready, int ms) {
    QDeadlineTimer deadline(ms);
    while (!ready()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

double shownShare(QWidget* window) {
    const QImage own = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QImage screen = window->screen()
                              ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    // A grab of another size, or an empty one, gives 0 rather than comparing unlike rows; it also
    // keeps the division below off a zero pixel count.
    if (screen.size() != own.size() || own.isNull()) return 0;
    qint64 same = 0;
    for (int y = 0; y < own.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(own.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < own.width(); ++x) {
            // Sums the per-channel differences. Example: channels off by 10, 20 and 10 give d =
            // 40, counted as the same; 20, 20 and 10 give 50, not counted.
            const int d = qAbs(qRed(a[x]) - qRed(b[x])) + qAbs(qGreen(a[x]) - qGreen(b[x])) +
                          qAbs(qBlue(a[x]) - qBlue(b[x]));
            if (d < 48) ++same;
        }
    }
    // The product is widened to qint64 before multiplying, and the result lies between 0 and 1.
    return double(same) / (qint64(own.width()) * own.height());
}

void keepPicture(const QString& name) {
    const QString folder = qEnvironmentVariable("FOLIUM_TEST_SCREENS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    // Window 0 grabs the whole primary screen, not just the window, so the picture also shows
    // whatever covers it.
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

Front lookAtFront(QWidget* window, const QString& picture) {
    // The result of waitFor is ignored: once the bound passes, the look still happens and the
    // fields report what was seen then.
    waitFor([&] { return window->isActiveWindow() && shownShare(window) > 0.97; });
    Front seen;
    seen.active = window->isActiveWindow();
    // With no focus widget, keyboardInside stays false and focus stays empty.
    if (QWidget* focus = QApplication::focusWidget()) {
        seen.keyboardInside = focus->window() == window;
        seen.focus = focus->objectName();
    }
    seen.shown = shownShare(window);
    keepPicture(picture);
    return seen;
}

}  // namespace folium::ui::testing
