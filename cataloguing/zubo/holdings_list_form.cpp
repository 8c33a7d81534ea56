/*
 * Builds the shared frame of the holdings lists and runs its two buttons. A form creates its boxes
 * through classFrame, locationBox and classBox, then calls placeFrames, which stacks the frames
 * over the print, export and close buttons and connects them. Both handlers read the list through
 * the form's readList under a wait cursor and release the cursor before any dialog shows. Printing
 * failures are worded through the form's PrintFailure, export failures through showFailure.
 */
#include "cataloguing/zubo/holdings_list_form.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/zubo/holdings_output.h"
#include "cataloguing/zubo/program_printer.h"
#include "common/dialogs/dialogs.h"
#include "common/report/report.h"
#include "common/text/describe.h"
#include "common/widgets/notices.h"
#include "common/widgets/typed_search.h"
#include "common/widgets/wait_cursor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::zubo {

HoldingsListForm::HoldingsListForm(cat::CatalogueSession& session, db::Database& db, QWidget* parent,
                                   const char* name, const QString& title, PrintFailure printFailure)
    : ListForm(session, db, parent, name, title), m_printFailure(std::move(printFailure)) {}

QGroupBox* HoldingsListForm::classFrame() {
    auto* frame = objectNamed(new QGroupBox(QStringLiteral("选择待打印类别"), this), "Frame1");
    // 5100 twips at 15 to the pixel gives a minimum width of 340 pixels.
    frame->setMinimumWidth(5100 / 15);
    return frame;
}

QComboBox* HoldingsListForm::locationBox(QWidget* parent) {
    auto* box = objectNamed(new QComboBox(parent), "CmbCz");
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    ui::fitToColumn(box, QStringLiteral("scxx"), QStringLiteral("cz"));  // a typed location is looked for there
    return box;
}

QComboBox* HoldingsListForm::classBox(QWidget* parent) {
    auto* box = objectNamed(new QComboBox(parent), "Combo1");
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setToolTip(QStringLiteral("请输入需要选择的类别"));
    upperCaseTyping(box);
    ui::fitToColumn(box, QStringLiteral("sm"), QStringLiteral("flh"));  // a typed class is looked for there
    return box;
}

// The trimmed text is written back into the edit text, so a later read of currentText sees the
// class without blanks.
void HoldingsListForm::trimClass(QComboBox* box) { box->setEditText(box->currentText().trimmed()); }

QString HoldingsListForm::choiceLine(const QString& today, const QComboBox* classes, const QComboBox* locations) {
    return QStringLiteral("打印日期：") + today + QStringLiteral("      图书类别：") + classes->currentText() +
           QStringLiteral("       馆藏地址：") + locations->currentText();
}

void HoldingsListForm::placeFrames(const QList<QWidget*>& frames, bool defaultPrint) {
    Command1 = catforms::commandButton(this, "Command1", "打印(&P)");
    if (defaultPrint) {
        Command1->setDefault(true);
        Command1->setAutoDefault(true);
    }
    CmdExprt = catforms::commandButton(this, "CmdExprt", "导出报表(&E)");
    Command2 = catforms::commandButton(this, "Command2", "关闭(&C)");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(CmdExprt);
    buttons->addWidget(Command2);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* frame : frames) layout->addWidget(frame);
    layout->addLayout(buttons);
    // Fixed at the size its controls need on this screen.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &QPushButton::clicked, this, &HoldingsListForm::Command1_Click);
    connect(CmdExprt, &QPushButton::clicked, this, &HoldingsListForm::CmdExprt_Click);
    // Closing takes the same reject path as the Escape key.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

bool HoldingsListForm::noRows(ui::WaitCursor& busy) {
    // The pointer is restored before the message, so the message box does not show under a busy
    // cursor.
    busy.release();
    ui::dialogs().info(QString::fromUtf8(kNoMatchingRows));
    return false;
}

void HoldingsListForm::Command1_Click() {
    ui::WaitCursor busy;
    try {
        // When readList returns false it has already told the operator why, so nothing more is
        // shown.
        if (!readList(busy)) return;
        std::unique_ptr<report::Report> drp = boundChosenReport();
        // The pointer is released before the preview opens, so the operator works with it under
        // the normal pointer.
        busy.release();
        drp->show(&programPrinter());
    } catch (const std::exception& e) {
        // Any exception from reading, binding or showing lands here. The message is the form's
        // prefix followed by the error's description.
        busy.release();
        const QString text = m_printFailure.prefix + describe(e);
        if (m_printFailure.asInfo) ui::dialogs().info(text);
        else ui::dialogs().messageBox(text);
    }
}

void HoldingsListForm::CmdExprt_Click() {
    ui::WaitCursor busy;
    try {
        if (!readList(busy)) return;
        // The pointer is released before exportChosen, so anything it asks of the operator appears
        // under the normal pointer.
        busy.release();
        exportChosen();
    } catch (const std::exception& e) {
        busy.release();
        ui::showFailure(e);
    }
}

}  // namespace folium::zubo
