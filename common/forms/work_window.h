#pragma once
// Long work of a window (a backup, a restore) done on a thread of its own, while a
// small window over it shows that it is working — a moving bar, the seconds it has
// taken — and offers 停止(&T): the window's thread is never held by the work, and
// the program repaints and answers meanwhile.
//
//   QString error;
//   const ui::WorkEnd end = ui::runBehindWindow(this, QStringLiteral("正在备份数据库，请稍候…"),
//                                               [&] { return backup::backupDatabase(cs, file, &error); });
//   if (end.stopped && !end.done) ... told that it stopped ...
//
// 停止, Esc and the window's close box ask the work to stop: its thread's
// interruption is requested (QThread::requestInterruption), which the work looks at
// (a backup or restore ends its PostgreSQL tool at once and leaves nothing half
// done, backup.h); the window says that it is stopping until the work has ended.
// The work uses nothing of the window's thread: no connection opened there (a
// connection belongs to the thread that opened it), no window, no dialog.

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace folium::ui {

class WorkWindow : public QDialog {
    Q_OBJECT
public:
    explicit WorkWindow(const QString& text, QWidget* parent = nullptr);

    QLabel* Text;          // what is being done, then that it is stopping
    QProgressBar* Bar;     // moving while the work runs
    QLabel* Elapsed;       // "已用时间：12秒"
    QPushButton* Stop;     // 停止(&T)

    // The seconds shown.
    void showElapsed(qint64 seconds);
    bool stopAsked() const { return m_stopAsked; }

signals:
    void stopRequested();

protected:
    void reject() override;  // Esc and the close box: as 停止

private:
    void askStop();
    bool m_stopAsked = false;
};

struct WorkEnd {
    bool done = false;     // what the work returned
    bool stopped = false;  // 停止 was asked for (the work may have ended first)
    QString thrown;        // the reason of an exception that escaped the work (folium::describe),
                           // empty when none did; done is then false
};

// Runs `work` on a thread of its own under a WorkWindow over `parent` saying `text`,
// and returns once it has ended; the program's windows keep answering meanwhile
// (the work window is modal). An exception escaping the work ends it as failed,
// its reason kept for the window to tell.
WorkEnd runBehindWindow(QWidget* parent, const QString& text, const std::function<bool()>& work);

}  // namespace folium::ui
