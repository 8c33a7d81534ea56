/*
 * Lets the user pick the source table and the data category in step 2. Form_Load opens the source
 * named in step 1 through the wizard's opener and lists its tables. Clicks on the two lists write
 * the table name and the target name straight into the shared wizard. Next checks those values
 * before moving on to step 3, which reads the table through the connection opened here.
 */
#include "frm_selecttable.h"

#include "import_wizard.h"

#include "common/dialogs/dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::import_forms {

Frm_SelectTable::Frm_SelectTable(ImportWizard& wizard, QWidget* parent)
    : WizardPage(wizard, "Frm_SelectTable", QStringLiteral("选择要导入的数据表和导入的数据类别"), parent) {
    auto* tables = new QGroupBox(QStringLiteral("请选择源数据表"), this);
    lstTable = new QListWidget(tables);
    lstTable->setObjectName(QStringLiteral("lstTable"));
    (new QVBoxLayout(tables))->addWidget(lstTable);
    auto* types = new QGroupBox(QStringLiteral("要导入的数据类别"), this);
    lstType = new QListWidget(types);
    lstType->setObjectName(QStringLiteral("lstType"));
    (new QVBoxLayout(types))->addWidget(lstType);
    auto* row = new QHBoxLayout;
    row->addWidget(tables);
    row->addWidget(types);
    body()->addLayout(row);
    setMinimumSize(480, 320);

    cmdBack = addButton("cmdBack", QStringLiteral("上一步(&B)"));
    cmdNext = addButton("cmdNext", QStringLiteral("下一步(&N)"));
    cmdNext->setDefault(true);
    cmdCancel = addButton("cmdCancel", QStringLiteral("取消(&C)"));

    // Only a click sets the table. A table named in an earlier pass through this step stays set
    // until another is clicked.
    connect(lstTable, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { m_wizard.table = item->text(); });
    // The list holds only the one category entry added in Form_Load. Its row 0 gives "Reader" in
    // the reader program and "Tsm" in the cataloguing one.
    connect(lstType, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The first entry is the program's own category.
        if (lstType->row(item) == 0)
            m_wizard.target = m_wizard.variant == WizardVariant::Reader ? QStringLiteral("Reader") : QStringLiteral("Tsm");
    });
    connect(cmdBack, &QPushButton::clicked, this, [this] { goBack(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    Form_Load();
}

void Frm_SelectTable::Form_Load() {
    lstType->addItem(m_wizard.category());
    try {
        // The old connection is dropped before opening. If the opener throws, conn stays empty,
        // and step 3 then reports the source as not open.
        m_wizard.conn.reset();
        m_wizard.conn = m_wizard.opener(m_wizard.kind, m_wizard.file, {m_wizard.user, m_wizard.password});
        for (const QString& name : m_wizard.conn->tables())
            lstTable->addItem(name);
    } catch (const import::ImportError& e) {
        ui::dialogs().info(e.message());
    } catch (const std::exception& e) {
        ui::dialogs().info(QString::fromUtf8(e.what()));
    }
}

void Frm_SelectTable::cmdNext_Click() {
    if (lstTable->count() == 0) {
        ui::dialogs().info(QStringLiteral("未发现要导入的数据，无法进行下一步操作！"));
        return;
    }
    if (m_wizard.table.isEmpty()) {
        ui::dialogs().info(QStringLiteral("未选择源数据表，无法进行下一步操作！"));
        return;
    }
    if (m_wizard.target.isEmpty()) {
        ui::dialogs().info(QStringLiteral("未选择要导入的数据类别，无法进行下一步操作！"));
        return;
    }
    goNext();
}

}  // namespace folium::import_forms
