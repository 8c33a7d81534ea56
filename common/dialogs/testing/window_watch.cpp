/*
 * Answers windows that the code under test opens, from polling timers, because that code blocks
 * inside the window's own event loop. whenWindow keeps its state in a shared Watch that the
 * timer's lambda captures. It polls find until a window appears or showWithinMs passes, runs
 * answer once, and then polls until the window hides or is destroyed, failing the running test and
 * forcing the window shut after closeWithinMs. waitForWindow adds a handler for a window that
 * never shows: it reports a failure at the caller's line and starts a second timer that closes
 * that window or any modal one for the rest of the test.
 */
#include "common/dialogs/testing/window_watch.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace folium::ui::testing {

namespace {

constexpr int kPollMs = 10;

// done(Rejected) ends a dialog's exec loop even when its close event would be refused; hide then
// covers a plain window whose close was refused.
void forceClose(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected);  // also a box that refuses to be closed
    else
        window->close();
    if (window->isVisible()) window->hide();
}

// Held by shared_ptr so that the timer's lambda owns it after whenWindow returns; it goes when the
// timer, and with it the connection, is deleted.
struct Watch {
    std::function<QWidget*()> find;
    std::function<void(QWidget*)> answer;
    std::function<void()> missing;
    WatchLimits limits;
    QElapsedTimer clock;        // since the watch began, then since the answer
    bool found = false;
    // QPointer turns null when the window is deleted, which the second phase below treats as
    // closed.
    QPointer<QWidget> window;   // the answered window
    std::string name;
};

}  // namespace

void whenWindow(std::function<QWidget*()> find, std::function<void(QWidget*)> answer, WatchLimits limits,
                std::function<void()> missing) {
    auto watch = std::make_shared<Watch>();
    watch->find = std::move(find);
    watch->answer = std::move(answer);
    watch->missing = std::move(missing);
    watch->limits = limits;
    watch->clock.start();

    // The timer has no parent; finish stops it and deletes it later from the event loop, so it
    // outlives whenWindow.
    auto* timer = new QTimer;
    timer->setInterval(kPollMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, watch] {
        auto finish = [timer] {
            timer->stop();
            timer->deleteLater();
        };
        if (!watch->found) {
            if (QWidget* window = watch->find()) {
                // found is set before answer runs, so timeouts served by a nested loop inside
                // answer go to the closing phase and never answer twice.
                watch->found = true;
                watch->window = window;
                watch->name = (window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                              : window->objectName())
                                  .toStdString();
                watch->clock.restart();
                watch->answer(window);  // may run a nested event loop, in which this timer goes on
            } else if (watch->clock.elapsed() > watch->limits.showWithinMs) {
                // Stopping comes before missing, so missing runs once even if it serves events
                // itself.
                finish();
                if (watch->missing) watch->missing();
            }
            return;
        }
        // A window deleted or hidden ends the watch without any failure.
        if (!watch->window || !watch->window->isVisible()) {
            finish();
        } else if (watch->clock.elapsed() > watch->limits.closeWithinMs) {
            finish();
            // ADD_FAILURE counts against whichever test is running when the limit passes.
            ADD_FAILURE() << "window " << watch->name << " still open " << watch->limits.closeWithinMs
                          << " ms after it was answered: closed by the test";
            forceClose(watch->window);
        }
    });
    timer->start();
}

QString windowsInFront() {
    QStringList said;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        QString front = QStringLiteral("in front: %1 \"%2\" titled \"%3\"")
                            .arg(QString::fromLatin1(modal->metaObject()->className()), modal->objectName(),
                                 modal->windowTitle());
        if (auto* box = qobject_cast<QMessageBox*>(modal)) front += QStringLiteral(" saying \"%1\"").arg(box->text());
        said << front;
    } else {
        said << QStringLiteral("no modal window in front");
    }
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                     : widget->objectName());
    said << QStringLiteral("windows shown: ") + (shown.isEmpty() ? QStringLiteral("none") : shown.join(u' '));
    return said.join(QStringLiteral("; "));
}

void waitForWindow(const QString& what, std::function<QWidget*()> find, std::function<void(QWidget*)> answer,
                   WatchLimits limits, std::source_location where) {
    // find is copied into this lambda before it is moved into whenWindow below; reversing that
    // order would leave this copy empty.
    auto missing = [what, find, limits, where] {
        ADD_FAILURE_AT(where.file_name(), int(where.line()))
            << "waited " << limits.showWithinMs << " ms for " << what.toStdString() << ", which did not show ("
            << windowsInFront().toStdString() << "): closed what was in front";
        // Whatever the code under test waits in goes, now and for the rest of this
        // test: the window waited for, should it come late, and any modal window.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The closer has no parent and keeps polling until the current test changes, since a
        // window may show after the bound.
        auto* closer = new QTimer;
        closer->setInterval(kPollMs);
        QObject::connect(closer, &QTimer::timeout, closer, [closer, find, test] {
            if (::testing::UnitTest::GetInstance()->current_test_info() != test) {
                closer->stop();
                closer->deleteLater();
                return;
            }
            // The awaited window is preferred; failing that, any active modal window is closed, so
            // that the code waiting in it returns.
            if (QWidget* late = find())
                forceClose(late);
            else if (QWidget* modal = QApplication::activeModalWidget())
                forceClose(modal);
        });
        closer->start();
    };
    whenWindow(std::move(find), std::move(answer), limits, std::move(missing));
}

QString modalOpenedBy(const std::function<void()>& open, const std::function<QString(QWidget&)>& describe) {
    QString opened;
    // The window's own loop runs the timer; one `open` ran without a loop drops it on return.
    QObject scope;
    // With zero delay this runs at the first event-loop pass, normally inside the modal window's
    // exec. If a loop runs with no modal up, opened stays empty.
    QTimer::singleShot(0, &scope, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = describe ? describe(*modal) : modal->objectName();
            // Closing ends the modal's loop, so open returns with opened already set.
            modal->close();
        }
    });
    open();
    return opened;
}

// For example, object name frm_x titled Settings gives "frm_x|Settings".
QString nameAndTitle(QWidget& window) { return window.objectName() + QLatin1Char('|') + window.windowTitle(); }

QWidget* activeModal() {
    return QApplication::activeModalWidget();
}

// Hidden windows with the same name are skipped; among visible ones the first in topLevelWidgets
// order wins.
QWidget* visibleWindowNamed(const QString& objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == objectName) return widget;
    return nullptr;
}

}  // namespace folium::ui::testing
