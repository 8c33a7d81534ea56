/*
 * Runs the system initialisation declared in frm_xtcsh.h. start checks the access code, takes the
 * whole-catalogue lock and calls admin::runInitStep for steps 1 to admin::kInitSteps. Between
 * steps it yields to the event loop; the button's caption is then kInitCancel, so a click reaches
 * cancel through cmdStart_Click. m_running blocks closing for the length of a run. Success,
 * failure and cancellation are each written to the system log through writeLog.
 */
#include "frm_xtcsh.h"

#include "admin/maintenance/system_init.h"
#include "common/auth/maintenance_code.h"
#include "common/db/guard/whole_catalogue_lock.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/notices.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace folium::qiro {

namespace {

// What the run really deletes and keeps.
const char* const kNotices[6] = {
    "1、系统初始化将删除所有的图书馆藏数据(含剔旧记录)、读者数据及流通资料。",
    "2、系统初始化将删除所有的期刊数据、订户信息、征订资料及图书订购资料。",
    "3、系统初始化将删除所有的系统日志、罚款记录和读者单位，保留操作员信息。",
    "4、系统初始化删除的数据不可恢复！",
    "5、系统初始化前请先关闭其它所有客户端程序。",
    "6、系统初始化操作将记入系统日志，且该日志不可删除。",
};

}  // namespace

frm_xtcsh::frm_xtcsh(db::Database& db, const QString& operatorName, QWidget* parent)
    : QDialog(parent), m_db(db), m_operatorName(operatorName) {
    setObjectName(QStringLiteral("frm_xtcsh"));
    setWindowTitle(QStringLiteral("系统初始化"));
    setModal(true);

    auto* notice = new QGroupBox(QStringLiteral("注意事项"), this);
    auto* noticeLayout = new QVBoxLayout(notice);
    for (int i = 0; i < 6; ++i) {
        notices[i] = new QLabel(QString::fromUtf8(kNotices[i]), notice);
        notices[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        noticeLayout->addWidget(notices[i]);
    }

    auto* options = new QGroupBox(QStringLiteral("选项"), this);
    auto* optionLayout = new QHBoxLayout(options);
    Option1 = new QRadioButton(QStringLiteral("初始化书目库"), options);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("清空书目库"), options);
    Option2->setObjectName(QStringLiteral("Option2"));
    optionLayout->addWidget(Option1);
    optionLayout->addWidget(Option2);
    optionLayout->addStretch();

    cmdStart = new QPushButton(QString::fromUtf8(kInitStart), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addWidget(options);
    layout->addLayout(buttons);

    // A warning is shown each time the emptying choice is picked; choosing Option1 shows nothing.
    connect(Option2, &QRadioButton::toggled, this, [](bool chosen) {
        if (chosen) ui::dialogs().error(QStringLiteral("清空书目库将删除所有的编目记录！"));
    });
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

void frm_xtcsh::cmdStart_Click() {
    // kInitStart starts and kInitCancel cancels; kInitDone matches neither, so after a finished or
    // cancelled run the button does nothing.
    const QString caption = cmdStart->text();
    if (caption == QString::fromUtf8(kInitStart))
        start();
    else if (caption == QString::fromUtf8(kInitCancel))
        cancel();
    // "初始化": finished or cancelled, nothing more until the window is opened again.
}

void frm_xtcsh::start() {
    const std::optional<QString> typed = ui::dialogs().inputBox(
        QStringLiteral("请输入执行系统初始化所需的授权密码：(如果您不清楚该密码请与系统管理员或Kavio售后服务人员联系!)"),
        QStringLiteral("系统初始化"), {});
    bool matches = false;
    try {
        // A dismissed input box gives no value and counts as a wrong code; maintenanceCodeMatches
        // is not called then.
        matches = typed && auth::maintenanceCodeMatches(m_db, *typed);
    } catch (const std::exception& e) {
        ui::dialogs().error(folium::describe(e));
        return;
    }
    if (!matches) {
        ui::dialogs().error(QStringLiteral("系统初始化密码错误，无法执行初始化操作！"));
        return;
    }

    // One whole-catalogue operation at a time over all workstations, for all the steps.
    std::optional<db::WholeCatalogueLock> lock;
    try {
        lock.emplace(m_db, QStringLiteral("系统初始化"));
    } catch (const std::exception& e) {
        ui::dialogs().error(folium::describe(e));
        return;
    }
    cmdStart->setText(QString::fromUtf8(kInitCancel));
    m_running = true;
    m_cancelled = false;
    cmdClose->setEnabled(false);
    // Run on every exit after the caption change: it clears m_running and enables closing again.
    const auto finish = [this] {
        m_running = false;
        cmdClose->setEnabled(true);
    };
    for (int step = 1; step <= admin::kInitSteps; ++step) {
        // Steps without progress text leave the window title as it was.
        if (const QString progress = admin::initProgressText(step); !progress.isEmpty()) setWindowTitle(progress);
        try {
            // The catalogue choice is read when its step comes.
            admin::runInitStep(m_db, *lock, step,
                               Option2->isChecked() ? admin::CatalogueChoice::Empty
                                                    : admin::CatalogueChoice::ResetSequenceNumbers);
        } catch (const std::exception& e) {
            finish();
            const QString why = folium::describe(e);
            ui::dialogs().error(why);
            // A failed step is logged with the done remark and the cause appended to it.
            writeLog(admin::initDoneRemark(platform::clock().now()) + why);
            return;  // the button still reads "取消(&C)": a click records the stop
        }
        // The last step is followed by no stepDone and no event processing, so a cancel cannot
        // arrive once every step has run.
        if (step == admin::kInitSteps) break;
        emit stepDone(step);
        // Processing events here is what lets a click on the cancel caption run cancel and set
        // m_cancelled before the next step starts.
        QCoreApplication::processEvents();
        if (m_cancelled) {
            finish();
            // No log line is written here; cancel has already written its own.
            return;
        }
    }
    finish();
    writeLog(admin::initDoneRemark(platform::clock().now()));
    cmdStart->setText(QString::fromUtf8(kInitDone));
    setWindowTitle(QStringLiteral("系统初始化成功！"));
    ui::dialogs().info(QStringLiteral("系统初始化成功！"));
}

void frm_xtcsh::cancel() {
    // Served between two steps: no statement is running, the next one is not started.
    m_cancelled = true;
    // kInitDone makes every later click do nothing.
    cmdStart->setText(QString::fromUtf8(kInitDone));
    setWindowTitle(QStringLiteral("用户取消初始化"));
    ui::dialogs().warning(QStringLiteral("用户取消了系统初始化操作，可能已有部分数据被删除!"));
    writeLog(admin::initCancelRemark(platform::clock().now()));
}

void frm_xtcsh::writeLog(const QString& remark) {
    try {
        // A failed log write is reported and swallowed, so it never breaks off start or cancel.
        admin::writeInitLog(m_db, m_operatorName, remark);
    } catch (const std::exception& e) {
        ui::dialogs().error(QStringLiteral("写日志错误：") + folium::describe(e));
    }
}

void frm_xtcsh::closeEvent(QCloseEvent* event) {
    // While a run is going on the close request is ignored; reject below does the same for Escape
    // and the close button.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frm_xtcsh::reject() {
    if (!m_running) QDialog::reject();
}

}  // namespace folium::qiro
