#include "frm_fileincise.h"

#include "copy_form_parts.h"
#include "copy_run.h"

#include "common/dialogs/dialogs.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::quillset {

using marcbatch::CopyError;
using marcbatch::RecordCopy;

frm_FileIncise::frm_FileIncise(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_FileIncise"));
    setWindowTitle(QStringLiteral("分割Marc文件"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* root = new QVBoxLayout(this);

    auto* frame1 = new QGroupBox(QStringLiteral("分割参数"), this);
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
    f2->addWidget(new QLabel(QStringLiteral("待分割文件："), frame2), 0, 0);
    TxtSrc = makeFileNameBox(QStringLiteral("TxtSrc"), frame2);
    f2->addWidget(TxtSrc, 0, 1);
    CmdSrc = new QPushButton(QStringLiteral("选择(&S)"), frame2);
    CmdSrc->setObjectName(QStringLiteral("CmdSrc"));
    f2->addWidget(CmdSrc, 0, 2);
    f2->addWidget(new QLabel(QStringLiteral("分割后文件："), frame2), 1, 0);
    TxtDst = makeFileNameBox(QStringLiteral("TxtDst"), frame2);
    f2->addWidget(TxtDst, 1, 1);
    CmdDst = new QPushButton(QStringLiteral("选择(&D)"), frame2);
    CmdDst->setObjectName(QStringLiteral("CmdDst"));
    f2->addWidget(CmdDst, 1, 2);
    auto* status = new QHBoxLayout;
    auto* staCaption = new QLabel(QStringLiteral("状  态："), frame2);
    status->addWidget(staCaption);
    Lsta = new QLabel(frame2);
    Lsta->setObjectName(QStringLiteral("Lsta"));
    status->addWidget(Lsta, 1);
    f2->addLayout(status, 2, 0, 1, 3);
    pgb = new QProgressBar(frame2);
    pgb->setObjectName(QStringLiteral("pgb"));
    pgb->setTextVisible(false);
    pgb->setVisible(false);
    f2->addWidget(pgb, 3, 0, 1, 3);
    root->addWidget(frame2);

    auto* frame3 = new QGroupBox(QStringLiteral("操作"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QHBoxLayout(frame3);
    CmdCf = new QPushButton(QStringLiteral("分割(&G)"), frame3);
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

    connect(CmdSrc, &QPushButton::clicked, this, &frm_FileIncise::CmdSrc_Click);
    connect(CmdDst, &QPushButton::clicked, this, &frm_FileIncise::CmdDst_Click);
    connect(CmdCf, &QPushButton::clicked, this, &frm_FileIncise::CmdCf_Click);
    connect(CmdStop, &QPushButton::clicked, this, [this] { m_stop = true; });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::close);
    resize(460, 330);
}

void frm_FileIncise::CmdSrc_Click() {
    const auto name = ui::dialogs().openFileName(
        {QStringLiteral("选择待分割的Marc文件"), QString::fromUtf8(kMarcFileFilter), QString(), QString()});
    if (name && !name->isEmpty()) TxtSrc->setText(*name);
}

void frm_FileIncise::CmdDst_Click() {
    const auto name = ui::dialogs().saveFileName(
        {QStringLiteral("保存为Marc文件"), QString::fromUtf8(kMarcFileFilter), QStringLiteral("Folium"), QString()});
    if (!name || name->isEmpty()) return;
    TxtDst->setText(*name);
    CmdCf->setEnabled(true);
}

void frm_FileIncise::CmdCf_Click() {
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
    if (TxtDst->text().isEmpty()) {
        ui::dialogs().info(QStringLiteral("未选择分割后的文件！"));
        CmdDst->setFocus();
        return;
    }
    const QString source = TxtSrc->text();
    const QString destination = TxtDst->text();
    if (SameFile(destination, {source})) {
        ui::dialogs().info(QStringLiteral("分割后的文件不能与待分割的文件相同！"));
        CmdDst->setFocus();
        return;
    }
    m_running = true;
    m_stop = false;
    try {
        if (!QFileInfo(source).isReadable()) throw CopyError(QStringLiteral("无法打开文件[%1]").arg(source));
        RecordCopy copy(destination, [this] { return RecordsPerFile(TxtCs->text(), 2147483647); });
        copy.begin();
        const qint64 total = TotalBytes({source});
        if (total == 0) {
            copy.finish();
            m_running = false;
            ui::dialogs().info(QStringLiteral("文件长度为0，请确认后再分割!"));
            return;
        }
        pgb->setRange(0, 1000);
        pgb->setValue(0);
        pgb->setVisible(true);
        CmdCf->setEnabled(false);
        CmdStop->setEnabled(true);
        Lsta->setText(QStringLiteral("正在分割文件"));
        const CopyRunResult run = RunCopy(
            copy, {source},
            [&](qint64 read) {
                pgb->setValue(int(read * 1000 / total));
                setWindowTitle(QStringLiteral("分割Marc文件---[%1/%2]").arg(read).arg(total));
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
            Lsta->setText(QStringLiteral("分割已停止，共写入[%1]条记录、[%2]个文件").arg(copy.recordsWritten()).arg(copy.filesCreated()));
            return;
        }
        Lsta->setText(QStringLiteral("分割完成，共[%1]个文件").arg(copy.filesCreated()));
        if (const QString report = CutShortReport(copy.cutRecords()); !report.isEmpty()) ui::dialogs().info(report);
    } catch (const CopyError& e) {
        m_running = false;
        CmdStop->setEnabled(false);
        ui::dialogs().messageBox(QStringLiteral("分割文件错误：") + e.message());
    }
}

void frm_FileIncise::closeEvent(QCloseEvent* event) {
    m_stop = true;
    QDialog::closeEvent(event);
}

void frm_FileIncise::reject() {
    m_stop = true;
    QDialog::reject();
}

}  // namespace folium::quillset
