/*
 * Edits the lending rules of each reader type. readTypeRules gives one TypeRules per type, each
 * listed as a row of MSFlexGrid1, and selecting a row copies that type's numbers and two flags
 * into the boxes and check boxes. 保存 writes the boxes for the selected type through saveTypeRules,
 * then reads every type again and replaces the selected entry with its stored form. m_current is
 * the selected index and stays -1 until a type is selected.
 */
#include "frm_ltcs.h"

#include "digit_keys.h"

#include "common/dialogs/dialogs.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace folium::qiro {

using namespace admin;

frm_ltcs::frm_ltcs(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_ltcs"));
    setWindowTitle(QStringLiteral("流通参数"));
    setModal(true);

    auto* typesFrame = new QGroupBox(QStringLiteral("读者类型"), this);
    MSFlexGrid1 = new QTableWidget(0, 2, typesFrame);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("读者类型")});
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setColumnWidth(0, 27);
    MSFlexGrid1->setColumnWidth(1, 120);
    ui::fitColumnsToHeadings(*MSFlexGrid1);
    MSFlexGrid1->horizontalHeader()->setStretchLastSection(true);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    (new QVBoxLayout(typesFrame))->addWidget(MSFlexGrid1);

    // Text is indexed by rule number, while the object names count from 2 (Text2 and up). Every
    // box except kPl2 goes through digitsOnly.
    auto box = [this](int n, QWidget* parentFrame) {
        Text[n] = new QLineEdit(parentFrame);
        Text[n]->setObjectName(QStringLiteral("Text%1").arg(n + 2));
        Text[n]->setAccessibleName(ruleCaption(n));
        Text[n]->setFixedWidth(70);
        ui::selectAllOnEntry(Text[n]);
        if (n != kPl2) digitsOnly(Text[n]);
        return Text[n];
    };

    auto* rulesFrame = new QGroupBox(QStringLiteral("设置流通参数"), this);
    auto* grid = new QGridLayout(rulesFrame);
    grid->addWidget(new QLabel(QStringLiteral("读者类型"), rulesFrame), 0, 0);
    lblType = new QLabel(rulesFrame);
    lblType->setObjectName(QStringLiteral("lblType"));
    grid->addWidget(lblType, 0, 1);
    // Two rules fill the left column and three the right column of this frame; the three fine
    // rules, kPl and the two after it, get a frame of their own.
    const int left[] = {kZdjs, kJrrq};
    const int right[] = {kXjcs, kYjsl, kYjts};
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(new QLabel(ruleCaption(left[i]), rulesFrame), i + 1, 0);
        grid->addWidget(box(left[i], rulesFrame), i + 1, 1);
    }
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(ruleCaption(right[i]), rulesFrame), i, 2);
        grid->addWidget(box(right[i], rulesFrame), i, 3);
    }
    chkWz = new QCheckBox(QStringLiteral("允许无证借书"), rulesFrame);
    chkWz->setObjectName(QStringLiteral("chkWz"));
    chkWs = new QCheckBox(QStringLiteral("允许预约借书"), rulesFrame);
    chkWs->setObjectName(QStringLiteral("chkWs"));
    grid->addWidget(chkWz, 3, 0, 1, 2);
    grid->addWidget(chkWs, 3, 2, 1, 2);

    auto* finesFrame = new QGroupBox(QStringLiteral("罚款参数"), this);
    auto* fines = new QGridLayout(finesFrame);
    for (int i = 0; i < 3; ++i) {
        fines->addWidget(new QLabel(ruleCaption(kPl + i), finesFrame), 0, i);
        fines->addWidget(box(kPl + i, finesFrame), 1, i);
    }

    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdSave, cmdClose}) {
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);

    auto* rightSide = new QVBoxLayout;
    rightSide->addWidget(rulesFrame);
    rightSide->addWidget(finesFrame);
    rightSide->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(typesFrame);
    layout->addLayout(rightSide);

    // Enter in boxes 2 to 8 moves on to the next number; box 9 keeps it.
    for (int n = 0; n < kPl2; ++n) ui::onEnterKey(Text[n], [this, n] { Text[n + 1]->setFocus(); });
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { selectType(row); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_ltcs::Form_Load() {
    // With no types the grid stays empty and m_current stays -1, so 保存 reports that no type is
    // selected.
    if (!ui::readAtOpening(*this, [this] { m_types = readTypeRules(m_db); })) return;
    if (m_types.isEmpty()) {
        ui::dialogs().info(QString::fromUtf8(kNoReaderTypes));
        return;
    }
    MSFlexGrid1->setRowCount(int(m_types.size()));
    for (int r = 0; r < m_types.size(); ++r) {
        MSFlexGrid1->setItem(r, 0, new QTableWidgetItem);
        MSFlexGrid1->setItem(r, 1, new QTableWidgetItem(m_types[r].type));
    }
    // The first type is selected at once, so the boxes open showing its rules.
    MSFlexGrid1->setCurrentCell(0, 1);
    selectType(0);
}

void frm_ltcs::selectType(int row) {
    if (row < 0 || row >= m_types.size()) return;
    // The old arrow is cleared only when m_current names a valid row; on the first selection it is
    // -1.
    if (m_current >= 0 && m_current < MSFlexGrid1->rowCount()) MSFlexGrid1->item(m_current, 0)->setText(QString());
    m_current = row;
    MSFlexGrid1->item(row, 0)->setText(QStringLiteral("→"));
    // Re-enabled because a save disables the button until the next selection.
    cmdSave->setEnabled(true);
    const TypeRules& t = m_types[row];
    lblType->setText(t.type);
    for (int n = 0; n < kRuleNumberCount; ++n) Text[n]->setText(t.numbers[n]);
    // A type without a flag shows it cleared (and stores it so).
    chkWz->setChecked(t.wz.value_or(false));
    chkWs->setChecked(t.ws.value_or(false));
}

// Reading back after the save keeps m_types[m_current] equal to the stored row, matched by id; if
// that id is not found, the old entry remains.
void frm_ltcs::cmdSave_Click() {
    try {
        // Thrown so that a missing selection reaches the same message box as a database failure.
        if (m_current < 0) throw std::runtime_error("没有选定读者类型");
        RuleTexts numbers;
        for (int n = 0; n < kRuleNumberCount; ++n) numbers[n] = Text[n]->text();
        saveTypeRules(m_db, m_types[m_current], numbers, chkWz->isChecked(), chkWs->isChecked());
        const QList<TypeRules> stored = readTypeRules(m_db);
        for (const TypeRules& t : stored)
            if (t.id == m_types[m_current].id) m_types[m_current] = t;
        // A failed save never reaches this, so the button stays enabled for another try.
        cmdSave->setEnabled(false);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

}  // namespace folium::qiro
