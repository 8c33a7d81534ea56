#include "bm_pjqd.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/holdings/holdings_lists.h"
#include "cataloguing/holdings/list_patterns.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/zubo/drp_pjqd.h"
#include "cataloguing/zubo/holdings_output.h"
#include "cataloguing/zubo/program_printer.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/wait_cursor.h"
#include "common/widgets/notices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::zubo {

bm_pjqd::bm_pjqd(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_session(session),
      m_db(db) {
    setObjectName(QStringLiteral("bm_pjqd"));
    setWindowTitle(QStringLiteral("打印图书排架清单"));

    Frame1 = objectNamed(new QGroupBox(QStringLiteral("选择待打印类别"), this), "Frame1");
    Frame1->setMinimumWidth(5100 / 15);
    CmbCz = objectNamed(new QComboBox(Frame1), "CmbCz");
    CmbCz->setEditable(true);
    CmbCz->setInsertPolicy(QComboBox::NoInsert);
    Combo1 = objectNamed(new QComboBox(Frame1), "Combo1");
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setToolTip(QStringLiteral("请输入需要选择的类别"));
    upperCaseTyping(Combo1);
    auto* choose = new QGridLayout(Frame1);
    choose->addWidget(new QLabel(QStringLiteral("馆藏地址："), Frame1), 0, 0);
    choose->addWidget(CmbCz, 0, 1);
    choose->addWidget(new QLabel(QStringLiteral("选择类别："), Frame1), 1, 0);
    choose->addWidget(Combo1, 1, 1);
    choose->setColumnStretch(1, 1);

    Command1 = catforms::commandButton(this, "Command1", "打印(&P)");
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    CmdExprt = catforms::commandButton(this, "CmdExprt", "导出报表(&E)");
    Command2 = catforms::commandButton(this, "Command2", "关闭(&C)");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(CmdExprt);
    buttons->addWidget(Command2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    // Fixed at the size its controls need on this screen.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &QPushButton::clicked, this, &bm_pjqd::Command1_Click);
    connect(CmdExprt, &QPushButton::clicked, this, &bm_pjqd::CmdExprt_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void bm_pjqd::Form_Load() {
    try {
        Combo1->addItems(holdings::classEntries(m_db));
        if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
        fillLocations(m_db, CmbCz);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

std::optional<db::ResultTable> bm_pjqd::readList() {
    Combo1->setEditText(Combo1->currentText().trimmed());
    const QString classPattern = holdings::classPattern(Combo1->currentText(), false);
    const QString locationPattern = holdings::locationPattern(CmbCz->currentText(), firstEntryChosen(CmbCz));
    db::ResultTable rows = holdings::shelfList(m_db, classPattern, locationPattern);
    if (rows.rowCount() == 0) return std::nullopt;
    return rows;
}

std::unique_ptr<report::Report> bm_pjqd::boundReport(const db::ResultTable& rows) {
    std::unique_ptr<report::Report> drp = makeDrp_pjqd();
    drp->setDataSource(rows);
    report::Section& detail = drp->sections(3);
    detail.controls(QStringLiteral("text1")).setDataField(QStringLiteral("zch"));
    detail.controls(QStringLiteral("text2")).setDataField(QStringLiteral("sm"));
    detail.controls(QStringLiteral("text5")).setDataField(QStringLiteral("zzmc"));
    detail.controls(QStringLiteral("text6")).setDataField(QStringLiteral("sl"));
    drp->sections(5).controls(QStringLiteral("Function2")).setDataField(QStringLiteral("sl"));
    report::Section& head = drp->sections(1);
    head.controls(QStringLiteral("label1")).setCaption(m_session.libraryName + QStringLiteral("图书馆图书排架清单"));
    head.controls(QStringLiteral("label14")).setCaption(Combo1->currentText());
    head.controls(QStringLiteral("label16")).setCaption(todayText());
    head.controls(QStringLiteral("label18")).setCaption(CmbCz->currentText());
    return drp;
}

void bm_pjqd::Command1_Click() {
    ui::WaitCursor busy;
    try {
        const std::optional<db::ResultTable> rows = readList();
        if (!rows) {
            busy.release();
            ui::dialogs().info(QString::fromUtf8(kNoMatchingRows));
            return;
        }
        std::unique_ptr<report::Report> drp = boundReport(*rows);
        busy.release();
        drp->show(&programPrinter());
    } catch (const std::exception& e) {
        busy.release();
        ui::dialogs().messageBox(QStringLiteral("打印错误：") + describe(e));
    }
}

void bm_pjqd::CmdExprt_Click() {
    ui::WaitCursor busy;
    try {
        const std::optional<db::ResultTable> rows = readList();
        busy.release();
        if (!rows) {
            ui::dialogs().info(QString::fromUtf8(kNoMatchingRows));
            return;
        }
        const QString today = todayText();
        // The workbook's columns follow the headings: call number, title, author, copies.
        db::ResultTable ordered;
        ordered.columns = {rows->columns[2], rows->columns[0], rows->columns[1], rows->columns[3]};
        for (const QVariantList& r : rows->rows) ordered.rows << QVariantList{r[2], r[0], r[1], r[3]};
        exportList({.rows = ordered,
                    .libraryName = m_session.libraryName,
                    .proposedName = m_session.libraryName + QStringLiteral("馆藏图书排架清单—") + Combo1->currentText() +
                                    QStringLiteral("—") + today,
                    .title = QStringLiteral("馆藏图书排架清单"),
                    .infoLine = QStringLiteral("打印日期：") + today + QStringLiteral("      图书类别：") +
                                Combo1->currentText() + QStringLiteral("       馆藏地址：") + CmbCz->currentText(),
                    .headings = {QStringLiteral("索书号"), QStringLiteral("题  名"), QStringLiteral("著  者"),
                                 QStringLiteral("数  量")}});
    } catch (const std::exception& e) {
        busy.release();
        ui::showFailure(e);
    }
}

}  // namespace folium::zubo
