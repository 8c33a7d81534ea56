/*
 * Shows a modal wait window with a moving bar, the seconds used and a Stop button while a function
 * runs on a thread of its own. runBehindWindow builds the WorkWindow, starts the thread and runs a
 * local event loop until the thread's finished signal. It then returns three things: whether the
 * work reported success, whether a stop was asked, and the text of anything the work threw. The
 * Stop button and reject (Escape or the title bar's close) both lead to askStop, which emits
 * stopRequested once; that becomes requestInterruption, so the work ends early only if it polls
 * isInterruptionRequested itself.
 */
#include "common/forms/work_window.h"

#include "common/text/describe.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace folium::ui {

WorkWindow::WorkWindow(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WorkWindow"));
    setWindowTitle(QStringLiteral("请稍候"));
    // Application-wide modality stops the user from working in other windows while
    // runBehindWindow's loop keeps events flowing.
    setWindowModality(Qt::ApplicationModal);
    Text = new QLabel(text, this);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setWordWrap(true);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setRange(0, 0);  // moving: how long the work takes is not known
    Bar->setTextVisible(false);
    Bar->setMinimumWidth(320);
    Elapsed = new QLabel(this);
    Elapsed->setObjectName(QStringLiteral("Elapsed"));
    Stop = new QPushButton(QStringLiteral("停止(&T)"), this);
    Stop->setObjectName(QStringLiteral("Stop"));
    // Without this, Enter in the dialog would press Stop, since a dialog's push buttons are
    // auto-default by default.
    Stop->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Elapsed, 1);
    bottom->addWidget(Stop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text);
    layout->addWidget(Bar);
    layout->addLayout(bottom);
    // The text shows 0 seconds before the first one-second tick.
    showElapsed(0);
    connect(Stop, &QPushButton::clicked, this, &WorkWindow::askStop);
}

void WorkWindow::showElapsed(qint64 seconds) { Elapsed->setText(QStringLiteral("已用时间：%1秒").arg(seconds)); }

// Escape and the title bar's close only ask to stop; the window stays up until the work's thread
// has ended.
void WorkWindow::reject() { askStop(); }

void WorkWindow::askStop() {
    // Only the first request disables the button, changes the text and emits, so repeated clicks
    // or Escape presses send stopRequested once.
    if (m_stopAsked) return;
    m_stopAsked = true;
    Stop->setEnabled(false);
    Text->setText(QStringLiteral("正在停止，请稍候…"));
    emit stopRequested();
}

WorkEnd runBehindWindow(QWidget* parent, const QString& text, const std::function<bool()>& work) {
    WorkWindow window(text, parent);
    std::atomic<bool> done{false};
    QString thrown;  // written by the work's thread before it finishes, read after
    std::unique_ptr<QThread> thread(QThread::create([&work, &done, &thrown] {
        try {
            // The atomic flag carries the result from the work's thread to the caller's.
            done = work();
        } catch (const std::exception& e) {
            // A std::exception's text comes back as thrown, e.g. the message of a db::DbError or a
            // runtime_error.
            thrown = describe(e);
        } catch (...) {
            // Anything else thrown, such as an int, gets this fixed text.
            thrown = QStringLiteral("操作意外中断，原因不明。");
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // The thread only receives the request; the work must check isInterruptionRequested itself to
    // end early.
    QObject::connect(&window, &WorkWindow::stopRequested, &window, [&thread] { thread->requestInterruption(); });
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setInterval(1000);
    // Whole seconds are shown: 2999 ms elapsed shows as 2.
    QObject::connect(&tick, &QTimer::timeout, &window, [&] { window.showElapsed(clock.elapsed() / 1000); });
    thread->start();
    tick.start();
    window.show();
    // When the work has already ended, the loop is skipped instead of waiting on the finished
    // signal.
    if (!thread->isFinished()) loop.exec();
    // Waiting makes the thread fully end before thrown is read and before the unique_ptr destroys
    // the QThread, which must not happen while the thread still runs.
    thread->wait();
    window.hide();
    // done stays false when the work threw, because the assignment never took place.
    return {done.load(), window.stopAsked(), thrown};
}

}  // namespace folium::ui
