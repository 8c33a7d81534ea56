/*
 * A dialog for choosing one order and printing one of its three lists. On opening, fill_ph loads
 * the batch numbers into cmbph, and every change of cmbph's text refills cmbdd through fill_ddbh.
 * Each cmbdd item carries the head id as its data and the plain order number under
 * kOrderNumberRole. Command1_Click checks that a batch, an order and a list kind are chosen, reads
 * the rows by head id and shows the bound report. A database error is shown in a message box and
 * goes no further.
 */
#include "frm_cgdy.h"

#include "drp_cgdy.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/report/report.h"
#include "common/text/describe.h"
#include "common/widgets/list_reading.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folium::yelk {

namespace {

// The order number of a cmbdd entry (its text may carry the head's id too).
constexpr int kOrderNumberRole = Qt::UserRole + 1;

}  // namespace

frm_cgdy::frm_cgdy(db::Database& db, const QString& libraryName, QWidget* parent)
    : QDialog(parent), m_db(db), m_library(libraryName) {
    setObjectName(QStringLiteral("frm_cgdy"));
    setWindowTitle(QStringLiteral("采购打印"));
    auto* layout = new QVBoxLayout(this);

    auto* kinds = new QGroupBox(QStringLiteral("统计类别"), this);
    auto* kindRow = new QHBoxLayout(kinds);
    auto* group = new QButtonGroup(this);
    // Each button's id and its opt index equal the PurchaseList value, so choose and
    // Command1_Click can cast between them.
    for (int i = 0; i < 3; ++i) {
        opt[i] = new QRadioButton(acq::listCaption(acq::PurchaseList(i)), kinds);
        opt[i]->setObjectName(QStringLiteral("opt_%1").arg(i));
        group->addButton(opt[i], i);
        kindRow->addWidget(opt[i]);
    }
    layout->addWidget(kinds);

    auto* order = new QGridLayout;
    cmbph = new QComboBox(this);
    cmbph->setObjectName(QStringLiteral("cmbph"));
    cmbdd = new QComboBox(this);
    cmbdd->setObjectName(QStringLiteral("cmbdd"));
    for (QComboBox* c : {cmbph, cmbdd}) c->setMinimumWidth(180);
    order->addWidget(new QLabel(QStringLiteral("批号:"), this), 0, 0);
    order->addWidget(cmbph, 0, 1);
    order->addWidget(new QLabel(QStringLiteral("订单编号:"), this), 1, 0);
    order->addWidget(cmbdd, 1, 1);
    layout->addLayout(order);

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("关闭(&X)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* b : {Command1, Command2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // Connected before fill_ph, but fill_ph blocks this signal while filling and calls fill_ddbh
    // itself.
    connect(cmbph, &QComboBox::currentTextChanged, this, &frm_cgdy::fill_ddbh);
    connect(Command1, &QPushButton::clicked, this, &frm_cgdy::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    fill_ph();
}

void frm_cgdy::choose(acq::PurchaseList list) { opt[int(list)]->setChecked(true); }

void frm_cgdy::fill_ph() {
    QStringList batches;
    // If the batches cannot be read, both combos stay empty.
    if (!ui::readAtOpening(*this, [&] { batches = acq::batchNumbers(m_db); })) return;
    {
        // Without the blocker, clear and addItems would fire currentTextChanged on each change and
        // read orders for an in-between batch.
        const QSignalBlocker quiet(cmbph);
        cmbph->clear();
        cmbph->addItems(batches);
    }
    fill_ddbh(cmbph->currentText());
}

void frm_cgdy::fill_ddbh(const QString& ph) {
    // Cleared first, so a blank batch or a failed read leaves no orders of the previous batch to
    // choose.
    cmbdd->clear();
    if (ph.isEmpty()) return;
    try {
        const QList<acq::OrderChoice> orders = acq::ordersOfBatch(m_db, ph);
        for (const acq::OrderChoice& o : orders) {
            // An order number that two heads share shows the head's id as well.
            const bool shared = std::count_if(orders.begin(), orders.end(),
                                              [&](const acq::OrderChoice& c) { return c.ddbh == o.ddbh; }) > 1;
            cmbdd->addItem(shared ? QStringLiteral("%1 (%2)").arg(o.ddbh).arg(o.headId) : o.ddbh, o.headId);
            // The display text may carry the id, so the plain order number is kept apart for the
            // printed header.
            cmbdd->setItemData(cmbdd->count() - 1, o.ddbh, kOrderNumberRole);
        }
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e));
        ui::markNotRead(*cmbdd);  // not a batch without orders
    }
}

void frm_cgdy::Command1_Click() {
    if (cmbdd->currentText().isEmpty() || cmbph->currentText().isEmpty()) {
        ui::dialogs().info(QString::fromUtf8(acq::kNoOrderChosen));
        cmbph->setFocus();
        return;
    }
    int chosen = -1;
    // The buttons are in one exclusive group, so at most one is checked.
    for (int i = 0; i < 3; ++i)
        if (opt[i]->isChecked()) chosen = i;
    if (chosen < 0) {
        ui::dialogs().info(QStringLiteral("请选择统计类别！"));
        return;
    }
    const auto list = acq::PurchaseList(chosen);
    try {
        // currentData() reads Qt::UserRole, the head id stored by addItem, so two heads with one
        // order number are told apart.
        const db::ResultTable rows = acq::listRows(m_db, list, cmbdd->currentData().toInt());
        if (rows.rowCount() == 0) {
            ui::dialogs().info(QString::fromUtf8(acq::kNoListRows));
            cmbph->setFocus();
            return;
        }
        // The header gets the order number without the "(id)" the combo may show.
        boundPurchaseList(rows, acq::listTitle(m_library, list), cmbph->currentText(),
                          cmbdd->currentData(kOrderNumberRole).toString(), platform::clock().today())
            ->show();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e));
    }
}

}  // namespace folium::yelk
