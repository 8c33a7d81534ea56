#pragma once
// The frame of the split and merge windows: the records-per-file box, the
// files, the status line with its progress bar and the three buttons 分割/合并,
// 停止(&T) and 关闭(&C); and the steps of a run every such window takes.
//
//   class frm_Split : public CopyWindow {
//       frm_Split() : CopyWindow({...texts...}) {
//           int row = 0; … the window's own source rows in sourceGrid() …
//           finishLayout(row);           // destination, status, progress, buttons
//       }
//       void CmdCf_Click() {             // the window's own checks, then
//           if (!checkRun(inputs)) return;
//           startRun(); … RunCopy(copy, inputs, …, m_stop) …; endRun(copy, run);
//       }
//   };
//
// "停止(&T)" ends a running copy at the next block; closing the window does too.

#include "copy_run.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace folium::marcbatch {

struct CopyWindowTexts {
    QString objectName;        // "frm_FileIncise"
    QString title;             // "分割Marc文件"
    QString parameters;        // the caption of the records-per-file box
    QString destinationLabel;  // "分割后文件："
    QString destinationButton; // "选择(&D)"
    QString runButton;         // "分割(&G)"
    QString noDestination;     // told when no destination was chosen
    QString sameFile;          // told when the destination names a source
    QString running;           // the status while running
    QString stopped;           // the status once stopped: %1 records, %2 files
    QString done;              // the status once done: %1 files
    QString nothing;           // the status once done without a whole record to write
    QString failed;            // before the reason of a failure
    QSize size;
};

class CopyWindow : public QDialog {
    Q_OBJECT
public:
    QLineEdit* TxtCs;
    QLineEdit* TxtDst;
    QPushButton* CmdDst;
    QLabel* Lsta;
    QProgressBar* pgb;
    QPushButton* CmdCf;
    QPushButton* CmdStop;    // 停止(&T)
    QPushButton* CmdCancel;  // 关闭(&C)

    void CmdDst_Click();
    virtual void CmdCf_Click() = 0;

protected:
    CopyWindow(const CopyWindowTexts& texts, QWidget* parent);

    // The grid of the files' box, where the window puts its source rows first.
    QGridLayout* sourceGrid() const { return m_files; }
    QGroupBox* filesBox() const { return m_filesBox; }
    // The destination row at `row`, the status and progress under it, the buttons' box.
    void finishLayout(int row);

    // Refuses (telling why) a run without destination or onto one of `inputs`.
    bool checkDestination(const QStringList& inputs);
    // The progress bar shown, 分割/合并 disabled, 停止 enabled, the status set.
    void showRunning();
    // After the copy: the last file's name, the progress hidden, the status, and
    // the records left out reported.
    void showEnd(RecordCopy& copy, const CopyRunResult& run);
    void showFailure(const CopyError& error);

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    bool m_running = false;
    bool m_stop = false;

private:
    CopyWindowTexts m_texts;
    QVBoxLayout* m_root;
    QGroupBox* m_filesBox;
    QGridLayout* m_files;
};

}  // namespace folium::marcbatch
