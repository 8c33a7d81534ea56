#include "frm_xtwh_main.h"

#include "admin/maintenance/catalogue_renumbering.h"
#include "admin/maintenance/class_patterns.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/notices.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::qiro {

namespace {

QString counted(int k, int n) { return QStringLiteral("%1/%2条记录").arg(k).arg(n); }

}  // namespace

frm_XtwhMain::frm_XtwhMain(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_XtwhMain"));
    setWindowTitle(QStringLiteral("Kavio图书文献综合管理系统"));
    setModal(true);

    auto* heading = new QLabel(QStringLiteral("欢迎使用系统维护工具"), this);
    heading->setObjectName(QStringLiteral("lblTitle"));
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);

    auto* notes = new QGroupBox(QStringLiteral("操作说明"), this);
    auto* notesLayout = new QVBoxLayout(notes);
    for (const char* line : {"1、使用此维护工具前请先备份数据库。", "2、使用此维护工具前请先关闭所有Kavio图书文献综合管理系统程序。",
                             "3、使用此维护工具过程中出现的任何异常请及时联系维护人员。"})
        notesLayout->addWidget(new QLabel(QString::fromUtf8(line), notes));

    const auto button = [this](const char* name, const char* caption, const char* tip) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        if (tip) b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    cmdFlh = button("cmdFlh", "分类号维护", nullptr);
    cmdBm = button("cmdBm", "编目维护", "维护编目系统数据，提高编目效率！");
    cmdClose = button("cmdClose", "关闭(&C)", "退出维护工具");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdFlh);
    buttons->addWidget(cmdBm);
    buttons->addStretch();
    buttons->addWidget(cmdClose);

    lblOperation = new QLabel(this);
    lblOperation->setObjectName(QStringLiteral("lblOperation"));
    lblCount = new QLabel(QStringLiteral("0条记录"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("当前操作："), this));
    status->addWidget(lblOperation, 1);
    status->addWidget(lblCount);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(notes);
    layout->addLayout(buttons);
    layout->addLayout(status);
    layout->addWidget(ProgressBar1);
    resize(520, 0);

    connect(cmdFlh, &QPushButton::clicked, this, [this] { cmdFlh_Click(); });
    connect(cmdBm, &QPushButton::clicked, this, [this] { cmdBm_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

void frm_XtwhMain::begin(QPushButton* button, const QString& operation, int count) {
    button->setEnabled(false);
    lblOperation->setText(operation);
    lblCount->setText(QStringLiteral("%1条记录").arg(count));
    ProgressBar1->setRange(0, count);
    ProgressBar1->setValue(0);
}

void frm_XtwhMain::cmdFlh_Click() {
    try {
        admin::ClassPatternRewrite run(m_db);
        const int n = run.rowCount();
        if (n == 0) {
            ui::dialogs().info(QStringLiteral("分类号参数设置错误，请与售后服务人员联系!"));
            return;
        }
        begin(cmdFlh, QStringLiteral("正在维护分类号..."), n);
        for (int i = 1; i <= kClassCount; ++i) {
            run.write(i);
            ProgressBar1->setValue(i);
            lblCount->setText(counted(i, n));
        }
        lblCount->setText(QStringLiteral("分类号维护成功!"));
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("维护分类号错误：") + folium::describe(e));
    }
}

void frm_XtwhMain::cmdBm_Click() {
    m_running = true;
    cmdClose->setEnabled(false);
    try {
        admin::CatalogueRenumbering run(m_db, [this](const QString& kzh) { emit deletingRecord(kzh); });
        const int n = run.recordCount();
        if (n < 1) {
            ui::dialogs().info(QStringLiteral("维护错误：无书目记录!"));
        } else {
            begin(cmdBm, QStringLiteral("正在维护编目系统..."), n);
            for (int k = 1; k <= n; ++k) {
                run.renumber(k);
                emit recordDone(k);
                QCoreApplication::processEvents();
                ProgressBar1->setValue(k);
                lblCount->setText(counted(k, n));
            }
            run.confirmHeld();
            lblCount->setText(QStringLiteral("编目系统维护成功!"));
        }
    } catch (const std::exception& e) {
        ui::dialogs().error(QStringLiteral("编目系统维护错误：") + folium::describe(e));
    }
    m_running = false;
    cmdClose->setEnabled(true);
}

void frm_XtwhMain::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frm_XtwhMain::reject() {
    if (!m_running) QDialog::reject();
}

}  // namespace folium::qiro
