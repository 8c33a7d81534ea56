/*
 * Builds the dialog that exports the catalogue to a data file or imports one, with progress shown
 * while it runs. Both buttons pass a transfer to run, which disables the operation buttons, clears
 * the stop flag and calls the transfer directly. progress() gives the transfer callbacks that
 * reset the bar for each table, advance it for each row and process pending events. Because events
 * are processed, closing the window or pressing Escape during a transfer only sets
 * m_stopRequested, which the transfer reads through stopRequested. Afterwards the title and a
 * message report a finished, stopped or failed transfer.
 */
#include "frm_tsm.h"

#include "cataloguing/exchange/transfer.h"
#include "cataloguing/forms/form_button.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::zubo {

namespace {

// A null name leaves the object name unset. The named labels, LblTotal and LblDone, are the ones
// updated later.
QLabel* label(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

Frm_Tsm::Frm_Tsm(db::Database& db, const QString& operatorName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_db(db),
      m_operatorName(operatorName) {
    setObjectName(QStringLiteral("Frm_Tsm"));
    setWindowTitle(QStringLiteral("套录数据处理"));

    auto* fileFrame = new QGroupBox(QStringLiteral("选择数据文件"), this);
    fileFrame->setObjectName(QStringLiteral("FraFile"));
    TxtFile = new QLineEdit(fileFrame);
    TxtFile->setObjectName(QStringLiteral("TxtFile"));
    TxtFile->setMinimumWidth(220);
    CmdBrowse = catforms::commandButton(fileFrame, "CmdBrowse", "浏览(&B)");
    auto* fileRow = new QHBoxLayout(fileFrame);
    fileRow->addWidget(label(fileFrame, nullptr, "文件名："));
    fileRow->addWidget(TxtFile, 1);
    fileRow->addWidget(CmdBrowse);

    auto* progressFrame = new QGroupBox(QStringLiteral("处理进度"), this);
    progressFrame->setObjectName(QStringLiteral("FraProgress"));
    ProgressBar1 = new QProgressBar(progressFrame);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    LblTotal = label(progressFrame, "LblTotal", "0");
    LblDone = label(progressFrame, "LblDone", "0");
    auto* progressGrid = new QGridLayout(progressFrame);
    progressGrid->addWidget(ProgressBar1, 0, 0, 1, 4);
    progressGrid->addWidget(label(progressFrame, nullptr, "记录总数："), 1, 0);
    progressGrid->addWidget(LblTotal, 1, 1);
    progressGrid->addWidget(label(progressFrame, nullptr, "已处理数量："), 1, 2);
    progressGrid->addWidget(LblDone, 1, 3);
    progressGrid->setColumnStretch(1, 1);
    progressGrid->setColumnStretch(3, 1);

    FraOperation = new QGroupBox(QStringLiteral("操作"), this);
    FraOperation->setObjectName(QStringLiteral("FraOperation"));
    CmdExport = catforms::commandButton(FraOperation, "CmdExport", "导出编目数据(&O)");
    CmdImport = catforms::commandButton(FraOperation, "CmdImport", "导入编目数据(&I)");
    CmdClose = catforms::commandButton(FraOperation, "CmdClose", "关闭(&C)");
    auto* buttons = new QHBoxLayout(FraOperation);
    buttons->addWidget(CmdExport);
    buttons->addWidget(CmdImport);
    buttons->addWidget(CmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileFrame);
    layout->addWidget(progressFrame);
    layout->addWidget(FraOperation);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdBrowse, &QPushButton::clicked, this, &Frm_Tsm::CmdBrowse_Click);
    connect(CmdExport, &QPushButton::clicked, this, &Frm_Tsm::CmdExport_Click);
    connect(CmdImport, &QPushButton::clicked, this, &Frm_Tsm::CmdImport_Click);
    connect(CmdClose, &QPushButton::clicked, this, &Frm_Tsm::CmdClose_Click);
}

QString Frm_Tsm::ConVerStr(const QString& text) { return text.trimmed(); }

void Frm_Tsm::CmdBrowse_Click() {
    ui::FileRequest request;
    request.filter = QStringLiteral("数据文件|*.dat");
    request.fileName = TxtFile->text().trimmed();
    request.mayBeNew = true;  // a new file to export into, or one to import
    if (const auto path = ui::dialogs().openFileName(request)) TxtFile->setText(*path);
}

// tableStarted sets the bar's range to the table's row count so that rowDone's count fills it. For
// a 200-row table, row 50 shows a quarter of the bar and 已处理数量 reads 50. processEvents in rowDone
// is what lets closeEvent and reject run during the transfer.
exchange::Progress Frm_Tsm::progress() {
    exchange::Progress p;
    p.tableStarted = [this](int rows) {
        ProgressBar1->setRange(0, rows);
        ProgressBar1->setValue(0);
        LblTotal->setText(QString::number(rows));
        LblDone->setText(QStringLiteral("0"));
    };
    p.rowDone = [this](int done) {
        ProgressBar1->setValue(done);
        LblDone->setText(QString::number(done));
        QCoreApplication::processEvents();
    };
    p.stopRequested = [this] { return m_stopRequested; };
    return p;
}

bool Frm_Tsm::run(const QString& caption, const std::function<exchange::TransferReport()>& transfer,
                  exchange::TransferReport& report) {
    FraOperation->setEnabled(false);
    setWindowTitle(caption);
    m_running = true;
    // Cleared on each run so a stop requested during an earlier run does not end this one at its
    // first row.
    m_stopRequested = false;
    report = transfer();
    m_running = false;
    FraOperation->setEnabled(true);
    // True only when the report has neither a failure nor a stop. The caller's report keeps its
    // counts in every case.
    return !report.failure && !report.stopped;
}

void Frm_Tsm::closeEvent(QCloseEvent* event) {
    if (m_running) {  // the transfer stops after its row; the window stays to say so
        m_stopRequested = true;
        // Ignoring the event keeps the dialog open until the transfer returns.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches reject. While a transfer runs, it only requests a stop, in the same way as
// closeEvent.
void Frm_Tsm::reject() {
    if (m_running) {
        m_stopRequested = true;
        return;
    }
    QDialog::reject();
}

void Frm_Tsm::CmdExport_Click() {
    // Export needs only a path; the file need not already exist.
    const QString path = TxtFile->text().trimmed();
    if (path.isEmpty()) {
        ui::dialogs().info(QStringLiteral("没有选择要导出的数据文件，无法进行导出操作！"));
        return;
    }
    exchange::TransferReport r;
    if (run(QStringLiteral("正在导出数据，请稍候..."),
            [&] { return exchange::exportCatalogue(m_db, path, platform::clock().today(), progress()); }, r)) {
        setWindowTitle(QStringLiteral("数据导出已完成"));
        ui::dialogs().info(QStringLiteral("数据导出完成，共导出[%1]条数据！").arg(r.total));
    } else if (r.stopped) {
        setWindowTitle(QStringLiteral("数据导出已停止"));
        ui::dialogs().info(QStringLiteral("数据导出已停止，没有写入文件[%1]。").arg(path));
    } else {
        setWindowTitle(QStringLiteral("数据导出错误"));
        ui::dialogs().info(*r.failure);
    }
}

void Frm_Tsm::CmdImport_Click() {
    const QString path = TxtFile->text().trimmed();
    if (path.isEmpty()) {
        ui::dialogs().info(QStringLiteral("没有选择要导入的数据文件，无法进行导入操作！"));
        return;
    }
    // Import, unlike export, needs the file to exist before anything is read.
    if (!QFileInfo(path).isFile()) {
        ui::dialogs().info(QStringLiteral("没有找到要导入的数据文件，无法进行导入操作！"));
        return;
    }
    exchange::TransferReport r;
    if (run(QStringLiteral("正在导入数据，请稍候..."),
            [&] {
                return exchange::importExchange(m_db, path, m_operatorName, platform::clock().today(), progress(),
                                                accessOpener);
            },
            r)) {
        setWindowTitle(QStringLiteral("数据导入已完成"));
        // Success reports the rows read, r.total, while a stop reports the rows already written,
        // r.written.
        ui::dialogs().info(QStringLiteral("数据导入完成，共读取[%1]条数据！").arg(r.total));
    } else if (r.stopped) {
        setWindowTitle(QStringLiteral("数据导入已停止"));
        ui::dialogs().info(QStringLiteral("数据导入已停止，已导入[%1]条数据。").arg(r.written));
    } else {
        setWindowTitle(QStringLiteral("数据导入错误"));
        ui::dialogs().info(*r.failure);
    }
}

// close() passes through closeEvent, which turns a close during a transfer into a stop request.
void Frm_Tsm::CmdClose_Click() { close(); }

}  // namespace folium::zubo
