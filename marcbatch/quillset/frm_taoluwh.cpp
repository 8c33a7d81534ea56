/*
 * Tidies or empties the copy-cataloguing pool behind a check of the maintenance code. Command1
 * switches between running and cancelling by its caption. run executes the chosen option's
 * statements one at a time and serves the window's events between them, so a click on "取消(&C)" can
 * reach cancel mid-run. A finished, cancelled or failed run each writes its own row to the
 * operation log under the session's operator. While m_running is set, the close box, Escape and
 * Command2 are all refused.
 */
#include "frm_taoluwh.h"

#include "common/auth/maintenance_code.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "marcbatch/pool/pool_maintenance.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folium::quillset {

using marcbatch::PoolOption;

frm_taoluwh::frm_taoluwh(QuillsetSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frm_taoluwh"));
    setWindowTitle(QStringLiteral("书目数据维护"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* root = new QVBoxLayout(this);

    Frame1 = new QGroupBox(QStringLiteral("注意事项"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    auto* notes = new QVBoxLayout(Frame1);
    // Top to bottom as the labels are numbered on the form: 0, 3, 2, 1.
    const std::pair<int, const char*> lines[] = {
        {0, "1、套录数据维护将清除冗余的书目数据（不会影响本系统正常使用）。"},
        {3, "2、删除套录数据将删除所有用于套录的书目数据（不会影响本系统正常使用）。"},
        {2, "3、书目数据维护将写入系统日志，且该日志不可删除。"},
        {1, "4、建议进行书目数据维护前备份数据库。"},
    };
    // Each label is stored at its form number, so Label1[0], Label1[3], Label1[2], Label1[1] run
    // top to bottom; every index must stay below 4, the array's size.
    for (const auto& [index, text] : lines) {
        auto* label = new QLabel(QString::fromUtf8(text), Frame1);
        label->setObjectName(QStringLiteral("Label1_%1").arg(index));
        label->setStyleSheet(QStringLiteral("color: red;"));
        label->setWordWrap(true);
        notes->addWidget(label);
        Label1[index] = label;
    }
    root->addWidget(Frame1);

    Frame2 = new QGroupBox(QStringLiteral("选项"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* options = new QHBoxLayout(Frame2);
    Option1 = new QRadioButton(marcbatch::PoolOptionCaption(PoolOption::Tidy), Frame2);
    Option1->setObjectName(QStringLiteral("Option1"));
    // Tidy is the default: run picks Empty only when Option2 is checked.
    Option1->setChecked(true);
    Option2 = new QRadioButton(marcbatch::PoolOptionCaption(PoolOption::Empty), Frame2);
    Option2->setObjectName(QStringLiteral("Option2"));
    options->addWidget(Option1);
    options->addWidget(Option2);
    root->addWidget(Frame2);

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QString::fromUtf8(kPoolRun), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("关闭(&X)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    root->addLayout(buttons);
    // The fixed width works out to 5400 / 15 + 40 = 400 pixels.
    setFixedWidth(5400 / 15 + 40);

    // clicked fires on the user's click, not on setChecked, so choosing the option in code shows
    // no warning unless Option2_Click is called.
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Closing goes through reject, so it is refused during a run.
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
}

void frm_taoluwh::Option2_Click() {
    // Checking the button here lets a caller outside the window (the main window's "清空临时库") select
    // the emptying option before the window is shown.
    Option2->setChecked(true);
    ui::dialogs().error(QStringLiteral("此操作将删除所有套录数据！"));
}

void frm_taoluwh::Command1_Click() {
    // The caption is the state: "执行(&S)" runs, "取消(&C)" cancels, and any other caption does
    // nothing.
    const QString caption = Command1->text();
    if (caption == QString::fromUtf8(kPoolRun))
        run();
    else if (caption == QString::fromUtf8(kPoolCancel))
        cancel();
}

void frm_taoluwh::run() {
    const PoolOption option = Option2->isChecked() ? PoolOption::Empty : PoolOption::Tidy;
    try {
        const std::optional<QString> typed = ui::dialogs().inputBox(
            QStringLiteral("请输入书目数据维护所需的授权密码：(如果您不清楚该密码请与系统管理员或Kavio售后服务人员联系!)"),
            QStringLiteral("套录数据维护"), {});
        // A cancelled input box counts as a wrong code: the message is shown, nothing runs and no
        // log row is written.
        if (!typed || !auth::maintenanceCodeMatches(m_db, *typed)) {
            ui::dialogs().error(QString::fromUtf8(kPoolWrongCode));
            return;
        }
        // The buttons switch before the first statement, so a click served during processEvents
        // reaches cancel and Command2 cannot close the window.
        Command1->setText(QString::fromUtf8(kPoolCancel));
        Command2->setEnabled(false);
        m_running = true;
        m_cancelled = false;
        setWindowTitle(marcbatch::PoolProgressCaption(option));
        const int statements = int(marcbatch::PoolStatements(option).size());
        for (int i = 0; i < statements; ++i) {
            marcbatch::RunPoolStatement(m_db, option, i);
            // Events are served here, so cancel can run between statements. For example, with
            // three statements, a cancel served after statement 0 means statements 1 and 2 never
            // run.
            QCoreApplication::processEvents();
            if (afterStatement) afterStatement(i);
            // A cancel served here ends the run: its row is the run's last.
            if (m_cancelled) return;
        }
        // This point is reached only when every statement ran; this is the only place the success
        // row is written.
        marcbatch::WritePoolLog(m_db, m_session.operatorName,
                                marcbatch::PoolDoneRemark(platform::clock().now(), option));
        m_running = false;
        Command2->setEnabled(true);
        setWindowTitle(QString::fromUtf8(kPoolDone));
        ui::dialogs().info(QString::fromUtf8(kPoolDone));
        Command1->setText(QString::fromUtf8(kPoolRun));
    } catch (const std::exception& e) {
        failed(folium::describe(e));
    }
}

void frm_taoluwh::cancel() {
    // The flags are set before anything that can throw, so the run loop still stops when the
    // message or the log write fails.
    m_cancelled = true;
    m_running = false;
    Command2->setEnabled(true);
    try {
        Command1->setText(QString::fromUtf8(kPoolRun));
        setWindowTitle(QStringLiteral("用户取消数据维护"));
        ui::dialogs().warning(QStringLiteral("用户取消了书目数据维护操作，可能已有部分数据被删除!"));
        const QDateTime now = platform::clock().now();
        marcbatch::WritePoolLog(m_db, m_session.operatorName, marcbatch::PoolCancelRemark(now, platform::clock().now().time()));
    } catch (const std::exception& e) {
        failed(folium::describe(e));
    }
}

// The failure is shown and logged; the window is ready for another run.
void frm_taoluwh::failed(const QString& why) {
    m_running = false;
    Command2->setEnabled(true);
    Command1->setText(QString::fromUtf8(kPoolRun));
    // The error is shown before logging, and a failing log write is only shown, because failed is
    // itself called from catch blocks and must not throw.
    ui::dialogs().error(why);
    try {
        marcbatch::WritePoolLog(m_db, m_session.operatorName, marcbatch::PoolFailedRemark(platform::clock().now(), why));
    } catch (const std::exception& e) {
        ui::dialogs().error(folium::describe(e));
    }
}

void frm_taoluwh::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and Command2 both land here; during a run they do nothing.
void frm_taoluwh::reject() {
    if (!m_running) QDialog::reject();
}

}  // namespace folium::quillset
