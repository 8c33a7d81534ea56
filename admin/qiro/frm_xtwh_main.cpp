/*
 * Implements the maintenance window of frm_xtwh_main.h with two jobs. cmdFlh_Click writes class
 * patterns through admin::ClassPatternRewrite. cmdBm_Click renumbers the bibliographic records
 * through admin::CatalogueRenumbering, one record per call, updating the progress after each.
 * begin and succeeded share the status label, the count label and the progress bar between the
 * jobs. While the renumbering runs, m_running and the disabled close button keep the window open,
 * and a stop midway is explained by stoppedMidway before its cause.
 */
#include "frm_xtwh_main.h"

#include "admin/maintenance/catalogue_renumbering.h"
#include "admin/maintenance/class_patterns.h"
#include "common/db/db_error.h"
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
#include <QStringList>
#include <QVBoxLayout>

#include <optional>

namespace folium::qiro {

namespace {

// Example: counted(3, 10) gives "3/10条记录".
QString counted(int k, int n) { return QStringLiteral("%1/%2条记录").arg(k).arg(n); }

// What 编目维护 stopped after record `done` of `n` has stored: the records without
// copies it deleted, and records 1 … done, each moved whole (or left) in a
// transaction of its own; the step under way is undone (unless the connection was
// lost waiting for its commit's answer: `stepMayBeStored`) and the later records
// are untouched. A new run walks the catalogue again and moves the rest.
QString stoppedMidway(int done, int n, int deleted, bool stepMayBeStored) {
    QString told = QStringLiteral("编目系统维护错误：停止时已维护%1。").arg(counted(done, n));
    QStringList stored;
    if (deleted > 0) stored << QStringLiteral("没有复本的%1条书目记录已经删除").arg(deleted);
    const QString whole = QStringLiteral("每条都是完整的（换了控制号的记录，它的复本、剔除记录、图书类型和"
                                         "MARC记录的001字段都随它一起换了）");
    // done equal to n means every record was moved even though the run stopped afterwards, for
    // instance in confirmHeld.
    if (done >= n)
        stored << QStringLiteral("全部%1条记录都已经维护完毕，%2").arg(n).arg(whole);
    else if (done > 0)
        stored << QStringLiteral("前%1条记录已经维护完毕，%2").arg(done).arg(whole);
    if (!stored.isEmpty()) told += QStringLiteral("已经保存的：") + stored.join(QStringLiteral("；")) + QStringLiteral("。");
    if (done < n) {
        // Example: with done 4 and n 10, an unknown outcome says record 5 may be stored and the 5
        // after it are untouched; otherwise the other 6 are untouched. With done 0 all 10 are said
        // to be untouched.
        if (stepMayBeStored)
            told += QStringLiteral("第%1条记录可能已经维护完毕，也可能没有改动；").arg(done + 1) +
                    (done + 1 < n ? QStringLiteral("再往后的%1条记录没有改动。").arg(n - done - 1) : QString());
        else
            told += (done > 0 ? QStringLiteral("其余%1条记录没有改动。") : QStringLiteral("这%1条记录都没有改动。")).arg(n - done);
        told += QStringLiteral("再做一次编目系统维护，会接着维护其余的记录。");
    }
    return told;
}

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
    // Range 0 to 1 at value 0 shows an empty bar before any job; begin sets the real range.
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

// Disables the job's own button; cmdFlh is never enabled again in this window, and cmdBm only
// after a stop midway.
void frm_XtwhMain::begin(QPushButton* button, const QString& operation, int count) {
    button->setEnabled(false);
    lblOperation->setText(operation);
    lblCount->setText(QStringLiteral("%1条记录").arg(count));
    ProgressBar1->setRange(0, count);
    ProgressBar1->setValue(0);
}

void frm_XtwhMain::succeeded(const QString& outcome) {
    lblOperation->clear();
    lblCount->setText(outcome);
}

void frm_XtwhMain::cmdFlh_Click() {
    try {
        admin::ClassPatternRewrite run(m_db);
        const int n = run.rowCount();
        // With no rows the job stops before the button, labels or progress bar change.
        if (n == 0) {
            ui::dialogs().error(QStringLiteral("分类号参数设置错误，请与售后服务人员联系!"));
            return;
        }
        begin(cmdFlh, QStringLiteral("正在维护分类号..."), n);
        for (int i = 1; i <= kClassCount; ++i) {
            run.write(i);
            ProgressBar1->setValue(i);
            lblCount->setText(counted(i, n));
        }
        succeeded(QStringLiteral("分类号维护成功!"));
    } catch (const std::exception& e) {
        lblOperation->setText(QStringLiteral("分类号维护已停止"));
        ui::dialogs().error(QStringLiteral("维护分类号错误：") + folium::describe(e));
    }
}

void frm_XtwhMain::cmdBm_Click() {
    // Set before the run is built, so closing is blocked even while the record count is read.
    m_running = true;
    cmdClose->setEnabled(false);
    // Held in an optional so it can be destroyed before the error message in either failure
    // branch.
    std::optional<admin::CatalogueRenumbering> run;
    // The last record whose renumber returned, 0 before the first; stoppedMidway reports records 1
    // to done as stored.
    int done = 0;
    try {
        // The callback emits deletingRecord with the control number of each record the run
        // deletes.
        run.emplace(m_db, [this](const QString& kzh) { emit deletingRecord(kzh); });
        const int n = run->recordCount();
        if (n < 1) {
            ui::dialogs().error(QStringLiteral("维护错误：无书目记录!"));
        } else {
            begin(cmdBm, QStringLiteral("正在维护编目系统..."), n);
            for (int k = 1; k <= n; ++k) {
                run->renumber(k);
                done = k;
                emit recordDone(k);
                // Events are processed after each record so the signals and progress reach the
                // screen; closing stays blocked by m_running.
                QCoreApplication::processEvents();
                ProgressBar1->setValue(k);
                lblCount->setText(counted(k, n));
            }
            // Runs after the last record; a failure here still reports done equal to n.
            run->confirmHeld();
            succeeded(QStringLiteral("编目系统维护成功!"));
        }
    } catch (const std::exception& e) {
        // A run that was built and found records takes this branch; a failure while building it,
        // or with no records, gets the plain message.
        if (run && run->recordCount() > 0) {
            // Stopped while walking the records: what is stored is told first, the
            // cause (which speaks of the step under way) after it, once the
            // whole-catalogue lock is let go; the button is there again for the run
            // that does the rest.
            const auto* dbError = dynamic_cast<const db::DbError*>(&e);
            // Only a database error reporting an unknown commit outcome marks the step under way
            // as possibly stored.
            const bool stepMayBeStored = dbError && dbError->connectionLoss() == db::ConnectionLoss::OutcomeUnknown;
            const QString stored = stoppedMidway(done, run->recordCount(), run->deletedCount(), stepMayBeStored);
            run.reset();
            lblOperation->setText(QStringLiteral("编目系统维护已停止"));
            ui::dialogs().error(stored + QStringLiteral("\n停止的原因：") + folium::describe(e));
            // cmdBm is enabled again so a new run can move the remaining records.
            cmdBm->setEnabled(true);
        } else {
            run.reset();
            ui::dialogs().error(QStringLiteral("编目系统维护错误：") + folium::describe(e));
        }
    }
    // Reached on every outcome (success, empty catalogue or failure), so closing is allowed again.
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
