#include "frm_mrcunite.h"

#include "copy_form_parts.h"
#include "copy_run.h"

#include "common/dialogs/dialogs.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::quillset {

using marcbatch::CopyError;
using marcbatch::RecordCopy;

frm_MrcUnite::frm_MrcUnite(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_MrcUnite"));
    setWindowTitle(QStringLiteral("合并Marc文件"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* root = new QVBoxLayout(this);

    auto* frame1 = new QGroupBox(QStringLiteral("合并文件参数"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QHBoxLayout(frame1);
    f1->addWidget(new QLabel(QStringLiteral("每文件记录数："), frame1));
    TxtCs = makeRecordsPerFileBox(frame1);
    TxtCs->setMaximumWidth(90);
    f1->addWidget(TxtCs);
    f1->addWidget(new QLabel(QStringLiteral("超过此数量系统自动生成新文件"), frame1));
    root->addWidget(frame1);

    auto* frame2 = new QGroupBox(QStringLiteral("选择文件 "), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QGridLayout(frame2);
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
    f2->addWidget(new QLabel(QStringLiteral("合并后文件："), frame2), 2, 0);
    TxtDst = makeFileNameBox(QStringLiteral("TxtDst"), frame2);
    f2->addWidget(TxtDst, 2, 1);
    CmdDst = new QPushButton(QStringLiteral("选择(&B)"), frame2);
    CmdDst->setObjectName(QStringLiteral("CmdDst"));
    f2->addWidget(CmdDst, 2, 2);
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("状  态："), frame2));
    Lsta = new QLabel(frame2);
    Lsta->setObjectName(QStringLiteral("Lsta"));
    status->addWidget(Lsta, 1);
    f2->addLayout(status, 3, 0, 1, 3);
    pgb = new QProgressBar(frame2);
    pgb->setObjectName(QStringLiteral("pgb"));
    pgb->setTextVisible(false);
    pgb->setVisible(false);
    f2->addWidget(pgb, 4, 0, 1, 3);
    root->addWidget(frame2);

    auto* frame3 = new QGroupBox(QStringLiteral("操作"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QHBoxLayout(frame3);
    CmdCf = new QPushButton(QStringLiteral("合并(&H)"), frame3);
    CmdCf->setObjectName(QStringLiteral("CmdCf"));
    CmdStop = new QPushButton(QStringLiteral("停止(&T)"), frame3);
    CmdStop->setObjectName(QStringLiteral("CmdStop"));
    CmdStop->setEnabled(false);
    CmdCancel = new QPushButton(QStringLiteral("关闭(&C)"), frame3);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    f3->addStretch();
    f3->addWidget(CmdCf);
    f3->addWidget(CmdStop);
    f3->addWidget(CmdCancel);
    root->addWidget(frame3);

    connect(CmdSrc, &QPushButton::clicked, this, &frm_MrcUnite::CmdSrc_Click);
    connect(CmdDel, &QPushButton::clicked, this, &frm_MrcUnite::CmdDel_Click);
    connect(CmdDst, &QPushButton::clicked, this, &frm_MrcUnite::CmdDst_Click);
    connect(CmdCf, &QPushButton::clicked, this, &frm_MrcUnite::CmdCf_Click);
    connect(CmdStop, &QPushButton::clicked, this, [this] { m_stop = true; });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::close);
    resize(470, 420);
}

void frm_MrcUnite::CmdSrc_Click() {
    const auto name = ui::dialogs().openFileName(
        {QStringLiteral("选择待折分的Marc文件"), QString::fromUtf8(kMarcFileFilter), QString(), QString()});
    if (!name || name->isEmpty()) return;
    for (int i = 0; i < Lst->count(); ++i)
        if (Lst->item(i)->text() == *name) return;
    Lst->addItem(*name);
}

void frm_MrcUnite::CmdDel_Click() {
    if (QListWidgetItem* item = Lst->currentItem(); item && item->isSelected()) delete item;
}

void frm_MrcUnite::CmdDst_Click() {
    const auto name = ui::dialogs().saveFileName(
        {QStringLiteral("保存为Marc文件"), QString::fromUtf8(kMarcFileFilter), QStringLiteral("Folium"), QString()});
    if (!name || name->isEmpty()) return;
    TxtDst->setText(*name);
    CmdCf->setEnabled(true);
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
    if (TxtDst->text().isEmpty()) {
        ui::dialogs().info(QStringLiteral("未选择合并后的文件！"));
        CmdDst->setFocus();
        return;
    }
    QStringList inputs;
    for (int i = 0; i < Lst->count(); ++i) inputs << Lst->item(i)->text();
    const QString destination = TxtDst->text();
    if (SameFile(destination, inputs)) {
        ui::dialogs().info(QStringLiteral("合并后的文件不能是待合并的文件！"));
        CmdDst->setFocus();
        return;
    }
    m_running = true;
    m_stop = false;
    try {
        const qint64 total = std::max<qint64>(1, TotalBytes(inputs));
        pgb->setRange(0, 1000);
        pgb->setValue(0);
        pgb->setVisible(true);
        CmdCf->setEnabled(false);
        CmdStop->setEnabled(true);
        Lsta->setText(QStringLiteral("正在合并文件"));
        RecordCopy copy(destination, [this] { return RecordsPerFile(TxtCs->text(), 32767); });
        copy.begin();
        const CopyRunResult run = RunCopy(
            copy, inputs,
            [&](qint64 read) {
                pgb->setValue(int(std::min(read, total) * 1000 / total));
                TxtDst->setText(copy.currentFile());
            },
            m_stop);
        copy.finish();
        TxtDst->setText(copy.currentFile());
        pgb->setValue(0);
        pgb->setVisible(false);
        CmdStop->setEnabled(false);
        m_running = false;
        if (run.stopped) {
            Lsta->setText(QStringLiteral("合并已停止，共写入[%1]条记录、[%2]个文件").arg(copy.recordsWritten()).arg(copy.filesCreated()));
            return;
        }
        Lsta->setText(QStringLiteral("合并完成，共生成[%1]个文件").arg(copy.filesCreated()));
        if (const QString report = CutShortReport(copy.cutRecords()); !report.isEmpty()) ui::dialogs().info(report);
    } catch (const CopyError& e) {
        m_running = false;
        CmdStop->setEnabled(false);
        ui::dialogs().messageBox(QStringLiteral("合并文件错误：") + e.message());
    }
}

void frm_MrcUnite::closeEvent(QCloseEvent* event) {
    m_stop = true;
    QDialog::closeEvent(event);
}

void frm_MrcUnite::reject() {
    m_stop = true;
    QDialog::reject();
}

}  // namespace folium::quillset
