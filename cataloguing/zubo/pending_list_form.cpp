/*
 * Builds the shared frame of the label forms that gather a pending list, and runs its three
 * buttons. The add and place helpers create named controls and lay them out. They must run in
 * order: addChoiceFrame before the controls parented to Frame1, and addListFrame before
 * addPrintButton and addCloseButton, which need Frame3. Command1_Click asks the form for rows
 * (chosenRows) and hands them to addRows. Command4_Click removes the current row from prs and from
 * the grid at the same index, so the two stay in step. Command6_Click passes printing to
 * printList.
 */
#include "cataloguing/zubo/pending_list_form.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/zubo/holdings_output.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/notices.h"
#include "common/widgets/wait_cursor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace folium::zubo {

PendingListForm::PendingListForm(cat::CatalogueSession& session, db::Database& db, QWidget* parent,
                                 const char* name, const QString& title)
    : ListForm(session, db, parent, name, title) {}

void PendingListForm::addChoiceFrame() {
    Frame1 = objectNamed(new QGroupBox(QStringLiteral("选择数据"), this), "Frame1");
}

void PendingListForm::addRangeBoxes() {
    Text1 = objectNamed(new QLineEdit(Frame1), "Text1");
    Text2 = objectNamed(new QLineEdit(Frame1), "Text2");
    for (QLineEdit* box : {Text1, Text2}) ui::selectAllOnEntry(box, ui::LateSelect::Always);
    // A single barcode becomes a range with the same value in 起 and 止.
    ui::onEnterKey(Text1, [this] {
        Text2->setText(Text1->text());
        Text2->setFocus();
    });
    // Enter in 止 runs the same handler as the 加入 button.
    ui::onEnterKey(Text2, [this] { Command1_Click(); });
}

void PendingListForm::addCount(const QString& text) { Label2 = objectNamed(new QLabel(text, Frame1), "Label2"); }

void PendingListForm::addListButtons() {
    Command1 = catforms::commandButton(Frame1, "Command1", "加入(&A)");
    Command4 = catforms::commandButton(Frame1, "Command4", "清除(&C)");
    Command4->setToolTip(QStringLiteral("从打印列表中清除选中的数据"));
    connect(Command1, &QPushButton::clicked, this, &PendingListForm::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &PendingListForm::Command4_Click);
}

void PendingListForm::addListFrame(const QString& title) {
    Frame2 = objectNamed(new QGroupBox(title, this), "Frame2");
    mfg = pendingGrid(Frame2);
    (new QVBoxLayout(Frame2))->addWidget(mfg);
    Frame3 = objectNamed(new QGroupBox(QStringLiteral("操作"), this), "Frame3");
}

void PendingListForm::addPrintButton() {
    Command6 = catforms::commandButton(Frame3, "Command6", "打印(&P)");
    Command6->setToolTip(QStringLiteral("打印图书列表"));
    connect(Command6, &QPushButton::clicked, this, &PendingListForm::Command6_Click);
}

void PendingListForm::addCloseButton() {
    Command3 = catforms::commandButton(Frame3, "Command3", "关闭(&X)");
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
}

void PendingListForm::placeRange(QGridLayout* choices, int row) {
    choices->addWidget(new QLabel(QStringLiteral("起："), Frame1), row, 0);
    choices->addWidget(Text1, row, 1);
    choices->addWidget(new QLabel(QStringLiteral("止："), Frame1), row + 1, 0);
    choices->addWidget(Text2, row + 1, 1);
}

void PendingListForm::placeListButtons(QGridLayout* choices, int row) {
    choices->addWidget(Command1, row, 0);
    choices->addWidget(Command4, row, 1);
}

void PendingListForm::placeFrames(int heightTwips) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(Frame1, 0, 0);
    layout->addWidget(Frame3, 1, 0);
    layout->addWidget(Frame2, 0, 1, 2, 1);
    layout->setColumnStretch(1, 1);
    // 8250 twips is 550 pixels wide; a height of 6000 twips gives 400 pixels.
    resize(8250 / 15, heightTwips / 15);
}

// The busy pointer is restored before the message box. Returning nullopt lets chosenRows end with
// return badRange(busy), and Command1_Click then stays silent.
std::optional<db::ResultTable> PendingListForm::badRange(ui::WaitCursor& busy) {
    busy.release();
    ui::dialogs().info(QStringLiteral("图书条码号错误!"));
    Text1->setFocus();
    return std::nullopt;
}

// Does nothing by default; a form with lists kept beside prs overrides it to drop the same index.
void PendingListForm::rowRemoved(int) {}

void PendingListForm::Command1_Click() {
    ui::WaitCursor busy;
    try {
        const std::optional<db::ResultTable> rows = chosenRows(busy);
        busy.release();
        // nullopt means chosenRows has already told the user why, so nothing more is shown.
        if (!rows) return;
        if (rows->rowCount() == 0) {
            ui::dialogs().info(QString::fromUtf8(kNothingFound));
            return;
        }
        addRows(*rows);
        // The boxes are cleared only after a successful addition; on every other path the typed
        // range stays for correction.
        Text1->clear();
        Text2->clear();
        Text1->setFocus();
    } catch (const std::exception& e) {
        busy.release();
        ui::showPlainFailure(e);
    }
}

void PendingListForm::Command4_Click() {
    try {
        // prs is nullopt before the first addition.
        if (!prs || prs->rowCount() == 0) return;
        const int row = mfg->currentRow();
        // currentRow() is -1 when no row is current.
        if (row < 0 || row >= prs->rowCount()) return;
        // prs loses the row before rowRemoved and the grid, so all three use the same index.
        prs->rows.removeAt(row);
        rowRemoved(row);
        // When the last row goes, the grid is rebuilt with only its headings and widths instead of
        // removing the row.
        if (mfg->rowCount() == 1) {
            showListHead(*mfg, listHead());
        } else {
            mfg->removeRow(row);
            // The next row takes the removed index; at the end, qMin picks the one before. For
            // example, with 3 rows and row 2 removed, row 1 becomes current.
            mfg->setCurrentCell(qMin(row, mfg->rowCount() - 1), 1);
        }
        showCount();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void PendingListForm::Command6_Click() {
    // Before the first addition the button does nothing, without a message.
    if (!prs) return;
    if (prs->rowCount() == 0) {
        ui::dialogs().info(QString::fromUtf8(kNothingFound));
        return;
    }
    try {
        printList();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

}  // namespace folium::zubo
