/*
 * Lays out the frame shared by the split and merge windows and carries a run's visible states. The
 * constructor builds the parameters box and an empty files box; the subclass fills sourceGrid(),
 * then finishLayout adds the destination, status, progress and button rows, and puts the files and
 * buttons boxes under the parameters. A run goes through checkDestination, showRunning and
 * RunCopy, then showEnd or showFailure; m_stop is set by 停止, by closing or by reject, and it is
 * the flag RunCopy reads.
 */
#include "copy_window.h"

#include "copy_form_parts.h"

#include "common/dialogs/dialogs.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::marcbatch {

CopyWindow::CopyWindow(const CopyWindowTexts& texts, QWidget* parent) : QDialog(parent), m_texts(texts) {
    setObjectName(texts.objectName);
    setWindowTitle(texts.title);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_root = new QVBoxLayout(this);

    auto* frame1 = new QGroupBox(texts.parameters, this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QHBoxLayout(frame1);
    f1->addWidget(new QLabel(QStringLiteral("每文件记录数："), frame1));
    TxtCs = makeRecordsPerFileBox(frame1);
    TxtCs->setMaximumWidth(90);
    f1->addWidget(TxtCs);
    f1->addWidget(new QLabel(QStringLiteral("超过此数量系统自动生成新文件"), frame1));
    m_root->addWidget(frame1);

    // Not yet added to m_root: finishLayout adds it, after the subclass has filled its rows.
    m_filesBox = new QGroupBox(QStringLiteral("选择文件 "), this);
    m_filesBox->setObjectName(QStringLiteral("Frame2"));
    m_files = new QGridLayout(m_filesBox);
}

void CopyWindow::finishLayout(int row) {
    QGroupBox* frame2 = m_filesBox;
    m_files->addWidget(new QLabel(m_texts.destinationLabel, frame2), row, 0);
    TxtDst = makeFileNameBox(QStringLiteral("TxtDst"), frame2);
    m_files->addWidget(TxtDst, row, 1);
    CmdDst = new QPushButton(m_texts.destinationButton, frame2);
    CmdDst->setObjectName(QStringLiteral("CmdDst"));
    m_files->addWidget(CmdDst, row, 2);
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("状  态："), frame2));
    Lsta = new QLabel(frame2);
    Lsta->setObjectName(QStringLiteral("Lsta"));
    status->addWidget(Lsta, 1);
    // The status and progress rows go under the destination at row + 1 and row + 2, each spanning
    // all three columns.
    m_files->addLayout(status, row + 1, 0, 1, 3);
    pgb = new QProgressBar(frame2);
    pgb->setObjectName(QStringLiteral("pgb"));
    pgb->setTextVisible(false);
    pgb->setVisible(false);
    m_files->addWidget(pgb, row + 2, 0, 1, 3);
    m_root->addWidget(frame2);

    auto* frame3 = new QGroupBox(QStringLiteral("操作"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QHBoxLayout(frame3);
    CmdCf = new QPushButton(m_texts.runButton, frame3);
    CmdCf->setObjectName(QStringLiteral("CmdCf"));
    CmdStop = new QPushButton(QStringLiteral("停止(&T)"), frame3);
    CmdStop->setObjectName(QStringLiteral("CmdStop"));
    // Disabled until showRunning; its click only sets m_stop, which RunCopy checks after each
    // block.
    CmdStop->setEnabled(false);
    CmdCancel = new QPushButton(QStringLiteral("关闭(&C)"), frame3);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    f3->addStretch();
    f3->addWidget(CmdCf);
    f3->addWidget(CmdStop);
    f3->addWidget(CmdCancel);
    m_root->addWidget(frame3);

    connect(CmdDst, &QPushButton::clicked, this, &CopyWindow::CmdDst_Click);
    connect(CmdCf, &QPushButton::clicked, this, [this] { CmdCf_Click(); });
    connect(CmdStop, &QPushButton::clicked, this, [this] { m_stop = true; });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::close);
    resize(m_texts.size);
}

void CopyWindow::CmdDst_Click() {
    const auto name = ui::dialogs().saveFileName(
        {QStringLiteral("保存为Marc文件"), QString::fromUtf8(kMarcFileFilter), QStringLiteral("Folium"), QString()});
    if (!name || name->isEmpty()) return;
    TxtDst->setText(*name);
    // The run button is enabled again only here in this file; showRunning disables it, and neither
    // showEnd nor showFailure restores it.
    CmdCf->setEnabled(true);
}

bool CopyWindow::checkDestination(const QStringList& inputs) {
    // An empty destination is told before the same-file test; an empty result means the run may go
    // ahead.
    const QString& told = TxtDst->text().isEmpty()        ? m_texts.noDestination
                           : SameFile(TxtDst->text(), inputs) ? m_texts.sameFile
                                                              : QString();
    if (told.isEmpty()) return true;
    ui::dialogs().info(told);
    CmdDst->setFocus();
    return false;
}

void CopyWindow::showRunning() {
    // The bar's range is 0 to 1000, so the progress a caller shows must be scaled to it.
    pgb->setRange(0, 1000);
    pgb->setValue(0);
    pgb->setVisible(true);
    CmdCf->setEnabled(false);
    CmdStop->setEnabled(true);
    Lsta->setText(m_texts.running);
}

void CopyWindow::showEnd(RecordCopy& copy, const CopyRunResult& run) {
    // The copy is finished before the name, counts and cut records are read from it.
    copy.finish();
    TxtDst->setText(copy.currentFile());
    pgb->setValue(0);
    pgb->setVisible(false);
    CmdStop->setEnabled(false);
    m_running = false;
    // A stopped run reports its records and files but never the cut report.
    if (run.stopped) {
        Lsta->setText(m_texts.stopped.arg(copy.recordsWritten()).arg(copy.filesCreated()));
        return;
    }
    Lsta->setText(copy.recordsWritten() == 0 ? m_texts.nothing : m_texts.done.arg(copy.filesCreated()));
    if (const QString report = CutShortReport(copy.cutRecords()); !report.isEmpty()) ui::dialogs().info(report);
}

void CopyWindow::showFailure(const CopyError& error) {
    m_running = false;
    CmdStop->setEnabled(false);
    // No longer running while the failure is told.
    pgb->setValue(0);
    pgb->setVisible(false);
    Lsta->clear();
    // The copy is not finished here, and the destination box keeps its text.
    ui::dialogs().messageBox(m_texts.failed + error.message());
}

void CopyWindow::closeEvent(QCloseEvent* event) {
    m_stop = true;
    QDialog::closeEvent(event);
}

void CopyWindow::reject() {
    // Escape reaches reject rather than closeEvent, so it too must set the stop flag.
    m_stop = true;
    QDialog::reject();
}

}  // namespace folium::marcbatch
