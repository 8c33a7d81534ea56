/*
 * Runs the wizard's last step, which copies the rows read in step 3 into the library database and
 * shows how many are done. The constructor builds the progress box and buttons, then calls
 * Form_Load, which sizes the bar to the row count. The Import button builds an ImportJob from the
 * values the earlier steps left on the shared wizard and hands it to runImport. A successful run
 * locks Import and Back and frees Finish, which ends the whole run through CloseImportWizard.
 */
#include "frm_convertdata.h"

#include "import_wizard.h"

#include "common/dialogs/dialogs.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace folium::import_forms {

Frm_ConvertData::Frm_ConvertData(ImportWizard& wizard, QWidget* parent)
    : WizardPage(wizard, "Frm_ConvertData", QStringLiteral("正在导入数据请稍候...."), parent) {
    auto* frame = new QGroupBox(QStringLiteral("导入数据进度"), this);
    auto* grid = new QGridLayout(frame);
    pbProgress = new QProgressBar(frame);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setTextVisible(false);
    lblTotal = new QLabel(frame);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblDone = new QLabel(QStringLiteral("0"), frame);
    lblDone->setObjectName(QStringLiteral("lblDone"));
    grid->addWidget(pbProgress, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("记录数量："), frame), 1, 0);
    grid->addWidget(lblTotal, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("已处理数量："), frame), 1, 2);
    grid->addWidget(lblDone, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    body()->addWidget(frame);
    body()->addStretch(1);
    setMinimumWidth(460);

    cmdBack = addButton("cmdBack", QStringLiteral("上一步(&B)"));
    cmdImport = addButton("cmdImport", QStringLiteral("导入(&S)"));
    cmdImport->setDefault(true);
    cmdFinish = addButton("cmdFinish", QStringLiteral("完成(&F)"));
    connect(cmdBack, &QPushButton::clicked, this, [this] { goBack(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
    // Once the wizard is closed, runSteps in step 1 sees closed() and returns, whatever this
    // page's own result is.
    connect(cmdFinish, &QPushButton::clicked, this, [this] { m_wizard.CloseImportWizard(); });

    Form_Load();
}

int Frm_ConvertData::rowCount() const {
    // An empty rs, as left when step 3 could not read the table, counts as zero rows.
    return m_wizard.rs ? int(m_wizard.rs->rows.size()) : 0;
}

void Frm_ConvertData::Form_Load() {
    if (rowCount() == 0) {
        ui::dialogs().info(QStringLiteral("源表中无数据，无法导入！"));
        // The page still opens. With no rows this return leaves Finish enabled, and Import repeats
        // the same check.
        return;
    }
    lblTotal->setText(QString::number(rowCount()));
    pbProgress->setRange(0, rowCount());
    pbProgress->setValue(0);
    cmdFinish->setEnabled(false);
}

void Frm_ConvertData::cmdImport_Click() {
    if (rowCount() == 0) {
        ui::dialogs().info(QStringLiteral("源表中无数据，无法导入！"));
        return;
    }
    pbProgress->setValue(0);
    import::ImportJob job;
    job.target = import::targetFromName(m_wizard.target).value_or(import::ImportTarget::Reader);
    job.map = m_wizard.map;
    job.source = *m_wizard.rs;
    // createReaderImport leaves this conversion unset; only createCatalogueImport sets it.
    job.isbn = m_wizard.isbn;
    // runImport calls this with the count done so far. processEvents lets the bar and label
    // repaint while the copy runs on this thread.
    job.progress = [this](int done) {
        pbProgress->setValue(done);
        lblDone->setText(QString::number(done));
        QCoreApplication::processEvents();
    };
    import::ImportReport report;
    try {
        report = import::runImport(m_wizard.db, job);
    } catch (const std::exception& e) {
        ui::dialogs().info(QString::fromUtf8(e.what()));
        return;
    }
    // A failure of either kind leaves all three buttons as they were, so Import can be clicked
    // again or Back taken.
    if (report.failure) {
        ui::dialogs().info(*report.failure);
        return;
    }
    ui::dialogs().info(import::closingMessage(report.stored));
    const QString notImported = import::notImportedMessage(report);
    if (!notImported.isEmpty())
        ui::dialogs().info(notImported);
    // After a successful store the same rows cannot be imported twice from this page; only Finish
    // stays usable.
    cmdImport->setEnabled(false);
    cmdBack->setEnabled(false);
    cmdFinish->setEnabled(true);
}

}  // namespace folium::import_forms
