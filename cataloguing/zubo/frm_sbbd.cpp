#include "frm_sbbd.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/labels/reprint_list.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/zubo/frm_prtset.h"
#include "cataloguing/zubo/ndrp.h"
#include "cataloguing/zubo/pending_grid.h"
#include "cataloguing/zubo/program_printer.h"
#include "common/widgets/wait_cursor.h"
#include "common/db/recordset.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/notices.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace folium::zubo {

namespace {

const QString kNothingFound = QStringLiteral("没有符合条件的记录!");

const GridLayout kLabelsHead{400, {{QStringLiteral("分类号"), 2500}, {QStringLiteral("种次号"), 1200}, {QStringLiteral("卷册号"), 1500}}, {}};
const GridLayout kListHead{400, {{QStringLiteral("题    名"), 2500}, {QStringLiteral("条码号"), 1200}, {QStringLiteral("索书号"), 1500}}, {}};

}  // namespace

frm_sbbd::frm_sbbd(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_session(session),
      m_db(db) {
    setObjectName(QStringLiteral("frm_sbbd"));
    setWindowTitle(QStringLiteral("书标补打"));

    Frame1 = new QGroupBox(QStringLiteral("选择数据"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Option1 = new QRadioButton(QStringLiteral("书标"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("书标清单"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    auto* range = new QLabel(QStringLiteral("待打印书标的条码范围"), Frame1);
    range->setObjectName(QStringLiteral("Label3_0"));
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Label2 = new QLabel(QStringLiteral("共有[0]张书标待打印"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Command1 = catforms::commandButton(Frame1, "Command1", "加入(&A)");
    Command4 = catforms::commandButton(Frame1, "Command4", "清除(&C)");
    Command4->setToolTip(QStringLiteral("从打印列表中清除选中的数据"));
    auto* choose = new QGridLayout(Frame1);
    choose->addWidget(Option1, 0, 0);
    choose->addWidget(Option2, 0, 1);
    choose->addWidget(range, 1, 0, 1, 2);
    choose->addWidget(new QLabel(QStringLiteral("起："), Frame1), 2, 0);
    choose->addWidget(Text1, 2, 1);
    choose->addWidget(new QLabel(QStringLiteral("止："), Frame1), 3, 0);
    choose->addWidget(Text2, 3, 1);
    choose->addWidget(Label2, 4, 0, 1, 2);
    choose->addWidget(Command1, 5, 0);
    choose->addWidget(Command4, 5, 1);

    Frame2 = new QGroupBox(QStringLiteral("待打印书标列表"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    mfg = pendingGrid(Frame2);
    (new QVBoxLayout(Frame2))->addWidget(mfg);

    Frame3 = new QGroupBox(QStringLiteral("操作"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Command6 = catforms::commandButton(Frame3, "Command6", "打印(&P)");
    Command6->setToolTip(QStringLiteral("打印图书列表"));
    CmdAds = catforms::commandButton(Frame3, "CmdAds", "设置(&S)");
    Command3 = catforms::commandButton(Frame3, "Command3", "关闭(&X)");
    auto* operate = new QHBoxLayout(Frame3);
    operate->addWidget(Command6);
    operate->addWidget(CmdAds);
    operate->addWidget(Command3);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Frame1, 0, 0);
    layout->addWidget(Frame3, 1, 0);
    layout->addWidget(Frame2, 0, 1, 2, 1);
    layout->setColumnStretch(1, 1);
    resize(8250 / 15, 4740 / 15);

    for (QLineEdit* box : {Text1, Text2}) ui::selectAllOnEntry(box, ui::LateSelect::Always);
    ui::onEnterKey(Text1, [this] {
        Text2->setText(Text1->text());
        Text2->setFocus();
    });
    ui::onEnterKey(Text2, [this] { Command1_Click(); });
    connect(Option1, &QRadioButton::clicked, this, &frm_sbbd::Option_Click);
    connect(Option2, &QRadioButton::clicked, this, &frm_sbbd::Option_Click);
    connect(Command1, &QPushButton::clicked, this, &frm_sbbd::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &frm_sbbd::Command4_Click);
    connect(Command6, &QPushButton::clicked, this, &frm_sbbd::Command6_Click);
    connect(CmdAds, &QPushButton::clicked, this, &frm_sbbd::CmdAds_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void frm_sbbd::Form_Load() {
    try {
        showListHead(*mfg, kLabelsHead);
        if (const auto notice = cat::GetBqcs(m_db, m_session.labelParams)) ui::showNotice(*notice);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_sbbd::showList() {
    if (Option1->isChecked()) bindGrid(*mfg, *prs, kLabelsHead);
    else bindGrid(*mfg, *brs, kListHead);
}

void frm_sbbd::showCount() {
    Label2->setText(QStringLiteral("共有[%1]张书标待打印").arg(prs ? prs->rowCount() : 0));
}

void frm_sbbd::Command1_Click() {
    ui::WaitCursor busy;
    try {
        if (!labels::isBarcodeText(Text1->text(), m_session.barcodeLen) ||
            !labels::isBarcodeText(Text2->text(), m_session.barcodeLen)) {
            busy.release();
            ui::dialogs().info(QStringLiteral("图书条码号错误!"));
            Text1->setFocus();
            return;
        }
        const db::ResultTable copies = labels::reprintCopies(m_db, Text1->text(), Text2->text());
        if (copies.rowCount() == 0) {
            busy.release();
            ui::dialogs().info(kNothingFound);
            return;
        }
        const db::ResultTable labelRows = labels::labelLines(copies), listRows = labels::listLines(copies);
        if (!prs) {
            prs = db::ResultTable{labelRows.columns, {}};
            brs = db::ResultTable{listRows.columns, {}};
        }
        prs->rows += labelRows.rows;
        brs->rows += listRows.rows;
        showList();
        busy.release();
        Text1->clear();
        Text2->clear();
        Text1->setFocus();
        showCount();
    } catch (const std::exception& e) {
        busy.release();
        ui::showPlainFailure(e);
    }
}

void frm_sbbd::Command4_Click() {
    try {
        if (!prs || prs->rowCount() == 0) return;
        const int row = mfg->currentRow();
        if (row < 0 || row >= prs->rowCount()) return;
        prs->rows.removeAt(row);
        brs->rows.removeAt(row);
        if (mfg->rowCount() == 1) {
            showListHead(*mfg, Option1->isChecked() ? kLabelsHead : kListHead);
        } else {
            mfg->removeRow(row);
            mfg->setCurrentCell(qMin(row, mfg->rowCount() - 1), 1);
        }
        showCount();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_sbbd::Option_Click() {
    Text1->setFocus();
    if (prs && prs->rowCount() > 0) showList();
}

void frm_sbbd::Command6_Click() {
    try {
        if (!prs) return;
        if (prs->rowCount() == 0) {
            ui::dialogs().info(kNothingFound);
            return;
        }
        SetReport(db::Recordset::fromTable(Option1->isChecked() ? *prs : *brs), m_session.labelParams,
                  &programPrinter());
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_sbbd::CmdAds_Click() {
    frm_prtset settings(m_session, m_db, this);
    settings.exec();
}

}  // namespace folium::zubo
