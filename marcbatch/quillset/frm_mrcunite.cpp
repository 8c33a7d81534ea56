/*
 * Builds the merge window on CopyWindow's shared frame, adding a list of source files with add and
 * delete buttons, and runs the merge through RecordCopy and RunCopy. CmdCf_Click checks the
 * per-file count, that there are at least two sources, and the destination, before anything is
 * written. The copy reads the sources in list order, shows progress as a share of their total
 * bytes, and shows the file being written in the destination box. m_running keeps a second click
 * from starting another merge while one runs; m_stop is cleared at the start and handed to
 * RunCopy.
 */
#include "frm_mrcunite.h"

#include "common/dialogs/dialogs.h"
#include "marcbatch/forms/copy_form_parts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace folium::quillset {

using marcbatch::CopyError;
using marcbatch::RecordCopy;

// All captions and messages go to the shared frame. Only the list of sources and its two buttons
// are built here.
frm_MrcUnite::frm_MrcUnite(QWidget* parent)
    : marcbatch::CopyWindow({.objectName = QStringLiteral("frm_MrcUnite"),
                             .title = QStringLiteral("合并Marc文件"),
                             .parameters = QStringLiteral("合并文件参数"),
                             .destinationLabel = QStringLiteral("合并后文件："),
                             .destinationButton = QStringLiteral("选择(&B)"),
                             .runButton = QStringLiteral("合并(&H)"),
                             .noDestination = QStringLiteral("未选择合并后的文件！"),
                             .sameFile = QStringLiteral("合并后的文件不能是待合并的文件！"),
                             .running = QStringLiteral("正在合并文件"),
                             .stopped = QStringLiteral("合并已停止，共写入[%1]条记录、[%2]个文件"),
                             .done = QStringLiteral("合并完成，共生成[%1]个文件"),
                             .nothing = QStringLiteral("合并完成，文件中没有完整的记录，没有生成文件"),
                             .failed = QStringLiteral("合并文件错误："),
                             .size = QSize(470, 420)},
                            parent) {
    QGroupBox* frame2 = filesBox();
    QGridLayout* f2 = sourceGrid();
    f2->addWidget(new QLabel(QStringLiteral("待合并文件："), frame2), 0, 0, Qt::AlignTop);
    Lst = new QListWidget(frame2);
    Lst->setObjectName(QStringLiteral("Lst"));
    Lst->setStyleSheet(QStringLiteral("QListWidget { background: #e0e0e0; }"));
    Lst->setMinimumHeight(90);
    f2->addWidget(Lst, 0, 1, 2, 1);
    CmdSrc = new QPushButton(QStringLiteral("添加(&A)"), frame2);
    CmdSrc->setObjectName(QStringLiteral("CmdSrc"));
    f2->addWidget(CmdSrc, 0, 2, Qt::AlignTop);
    CmdDel = new QPushButton(QStringLiteral("删除(&D)"), frame2);
    CmdDel->setObjectName(QStringLiteral("CmdDel"));
    f2->addWidget(CmdDel, 1, 2, Qt::AlignTop);
    // Called once the source widgets fill their two grid rows.
    finishLayout(2);
    connect(CmdSrc, &QPushButton::clicked, this, &frm_MrcUnite::CmdSrc_Click);
    connect(CmdDel, &QPushButton::clicked, this, &frm_MrcUnite::CmdDel_Click);
}

void frm_MrcUnite::CmdSrc_Click() {
    const auto name = ui::dialogs().openFileName(
        {QStringLiteral("选择待折分的Marc文件"), QString::fromUtf8(marcbatch::kMarcFileFilter), QString(), QString()});
    if (!name || name->isEmpty()) return;
    // Duplicates are caught by exact text only, so a different spelling of the same path is added
    // again.
    for (int i = 0; i < Lst->count(); ++i)
        if (Lst->item(i)->text() == *name) return;
    Lst->addItem(*name);
}

void frm_MrcUnite::CmdDel_Click() {
    // An item is deleted only when the current item is also selected.
    if (QListWidgetItem* item = Lst->currentItem(); item && item->isSelected()) delete item;
}

void frm_MrcUnite::CmdCf_Click() {
    if (m_running) return;
    if (TxtCs->text().isEmpty() || TxtCs->text().toDouble() == 0) {
        ui::dialogs().info(QStringLiteral("合并文件参数错误！"));
        TxtCs->setFocus();
        return;
    }
    if (Lst->count() < 2) {
        ui::dialogs().info(QStringLiteral("待合并的文件太少！"));
        CmdSrc->setFocus();
        return;
    }
    QStringList inputs;
    for (int i = 0; i < Lst->count(); ++i) inputs << Lst->item(i)->text();
    if (!checkDestination(inputs)) return;
    m_running = true;
    m_stop = false;
    try {
        // The total is at least 1, so the progress division never divides by zero; sources with no
        // bytes give 1.
        const qint64 total = std::max<qint64>(1, marcbatch::TotalBytes(inputs));
        showRunning();
        // The per-file count is read from TxtCs through RecordsPerFile, with 32767 passed as its
        // bound.
        RecordCopy copy(TxtDst->text(), [this] { return marcbatch::RecordsPerFile(TxtCs->text(), 32767); });
        copy.begin();
        const marcbatch::CopyRunResult run = marcbatch::RunCopy(
            copy, inputs,
            [&](qint64 read) {
                // Bytes read past the total are clamped to it. For example, 5000 of 20000 bytes
                // gives 250, in thousandths.
                pgb->setValue(int(std::min(read, total) * 1000 / total));
                TxtDst->setText(copy.currentFile());
            },
            m_stop);
        showEnd(copy, run);
    } catch (const CopyError& e) {
        showFailure(e);
    }
}

}  // namespace folium::quillset
