/*
 * A split window is built on the shared CopyWindow frame. The constructor supplies its captions
 * and messages and adds the source file row to the frame's grid. CmdCf_Click checks the
 * records-per-file parameter, the source and the destination. It then drives a RecordCopy through
 * RunCopy over the single source, updating the progress bar, the title and the current destination
 * name as bytes are read, until the end or until m_stop is set. m_running ignores a second start
 * while a split is under way.
 */
#include "frm_fileincise.h"

#include "common/dialogs/dialogs.h"
#include "marcbatch/forms/copy_form_parts.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace folium::quillset {

using marcbatch::CopyError;
using marcbatch::RecordCopy;

frm_FileIncise::frm_FileIncise(QWidget* parent)
    : marcbatch::CopyWindow({.objectName = QStringLiteral("frm_FileIncise"),
                             .title = QStringLiteral("分割Marc文件"),
                             .parameters = QStringLiteral("分割参数"),
                             .destinationLabel = QStringLiteral("分割后文件："),
                             .destinationButton = QStringLiteral("选择(&D)"),
                             .runButton = QStringLiteral("分割(&G)"),
                             .noDestination = QStringLiteral("未选择分割后的文件！"),
                             .sameFile = QStringLiteral("分割后的文件不能与待分割的文件相同！"),
                             .running = QStringLiteral("正在分割文件"),
                             .stopped = QStringLiteral("分割已停止，共写入[%1]条记录、[%2]个文件"),
                             .done = QStringLiteral("分割完成，共[%1]个文件"),
                             .nothing = QStringLiteral("分割完成，文件中没有完整的记录，没有生成文件"),
                             .failed = QStringLiteral("分割文件错误："),
                             .size = QSize(460, 330)},
                            parent) {
    QGroupBox* frame2 = filesBox();
    QGridLayout* f2 = sourceGrid();
    f2->addWidget(new QLabel(QStringLiteral("待分割文件："), frame2), 0, 0);
    TxtSrc = marcbatch::makeFileNameBox(QStringLiteral("TxtSrc"), frame2);
    f2->addWidget(TxtSrc, 0, 1);
    CmdSrc = new QPushButton(QStringLiteral("选择(&S)"), frame2);
    CmdSrc->setObjectName(QStringLiteral("CmdSrc"));
    f2->addWidget(CmdSrc, 0, 2);
    finishLayout(1);
    connect(CmdSrc, &QPushButton::clicked, this, &frm_FileIncise::CmdSrc_Click);
}

void frm_FileIncise::CmdSrc_Click() {
    const auto name = ui::dialogs().openFileName(
        {QStringLiteral("选择待分割的Marc文件"), QString::fromUtf8(marcbatch::kMarcFileFilter), QString(), QString()});
    // A cancelled dialog or an empty name leaves the source box as it was.
    if (name && !name->isEmpty()) TxtSrc->setText(*name);
}

void frm_FileIncise::CmdCf_Click() {
    // A click while splitting is ignored. m_running is set only after every check below has
    // passed.
    if (m_running) return;
    if (TxtCs->text().isEmpty()) {
        ui::dialogs().info(QStringLiteral("分割参数错误！"));
        TxtCs->setFocus();
        return;
    }
    if (TxtCs->text().toDouble() == 0) {
        ui::dialogs().info(QStringLiteral("分割文件参数错误！"));
        TxtCs->setFocus();
        return;
    }
    if (TxtSrc->text().isEmpty()) {
        ui::dialogs().info(QStringLiteral("未选择待分割的文件！"));
        CmdSrc->setFocus();
        return;
    }
    const QString source = TxtSrc->text();
    // The source list is passed so that a destination naming the source is refused.
    if (!checkDestination({source})) return;
    m_running = true;
    m_stop = false;
    try {
        // An unreadable source takes the same failure path as an error from the copy.
        if (!QFileInfo(source).isReadable()) throw CopyError(QStringLiteral("无法打开文件[%1]").arg(source));
        // The count per file is read from the box by a callback when RecordCopy calls it, not once
        // here.
        RecordCopy copy(TxtDst->text(), [this] { return marcbatch::RecordsPerFile(TxtCs->text(), 2147483647); });
        copy.begin();
        const qint64 total = marcbatch::TotalBytes({source});
        // An empty source finishes the copy already begun and clears m_running before returning;
        // otherwise later clicks would be ignored.
        if (total == 0) {
            copy.finish();
            m_running = false;
            ui::dialogs().info(QStringLiteral("文件长度为0，请确认后再分割!"));
            return;
        }
        showRunning();
        const marcbatch::CopyRunResult run = marcbatch::RunCopy(
            copy, {source},
            [&](qint64 read) {
                // Progress is in thousandths of the total, computed in qint64: 512 of 2048 bytes
                // read gives 250.
                pgb->setValue(int(read * 1000 / total));
                setWindowTitle(QStringLiteral("分割Marc文件---[%1/%2]").arg(read).arg(total));
                // The destination box follows the file being written, which changes each time a
                // file fills.
                TxtDst->setText(copy.currentFile());
            },
            m_stop);
        // The result of the run decides the closing message shown by the frame.
        showEnd(copy, run);
    } catch (const CopyError& e) {
        showFailure(e);
    }
}

}  // namespace folium::quillset
