/*
 * Builds a dialog that reads the list named by the session's paraList column through
 * cat::ReadParaList, lets the operator add, rename, delete and reorder its entries in List1, and
 * writes the list back with cat::SaveParaList only when 存盘 is clicked. The buttons follow the
 * selection: List1_Click enables 修改, 删除, 上移 and 下移 from the selected row. Each command reads that
 * row through selectedRow, which gives -1 when nothing is selected. m_asRead holds the list as
 * read or as last saved and is passed to every save together with the current items.
 */
#include "frm_setpara.h"

#include "cataloguing/forms/form_button.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include "common/dialogs/dialogs.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/routines/para_lists.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

namespace folium::zubo {

frm_SetPara::frm_SetPara(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_db(db) {
    setObjectName(QStringLiteral("frm_SetPara"));
    setWindowTitle(QStringLiteral("定义"));

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setStyleSheet(QStringLiteral("QListWidget { color: rgb(0, 128, 0); }"));
    List1->setMinimumSize(220, 260);

    Command1 = catforms::commandButton(this, "Command1", "添加(&A)");
    Command2 = catforms::commandButton(this, "Command2", "修改(&M)");
    Command3 = catforms::commandButton(this, "Command3", "删除(&X)");
    Command7 = catforms::commandButton(this, "Command7", "存盘(&S)");
    Command5 = catforms::commandButton(this, "Command5", "上移(&U)");
    Command6 = catforms::commandButton(this, "Command6", "下移(&D)");
    Command4 = catforms::commandButton(this, "Command4", "关闭(&C)");

    auto* layout = new QGridLayout(this);
    layout->addWidget(List1, 0, 0, 8, 1);
    int row = 0;
    // The seven buttons take rows 0 to 6 of column 1 beside the list, which spans eight rows; row
    // 7 is stretched so that it takes up any extra height.
    for (QPushButton* b : {Command1, Command2, Command3, Command7, Command5, Command6, Command4})
        layout->addWidget(b, row++, 1);
    layout->setRowStretch(7, 1);
    // The dialog is fixed at the layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A click, or a move of the selection by keyboard.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
    connect(Command1, &QPushButton::clicked, this, &frm_SetPara::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_SetPara::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frm_SetPara::Command3_Click);
    connect(Command7, &QPushButton::clicked, this, &frm_SetPara::Command7_Click);
    connect(Command5, &QPushButton::clicked, this, &frm_SetPara::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frm_SetPara::Command6_Click);
    connect(Command4, &QPushButton::clicked, this, &frm_SetPara::Command4_Click);

    // Loading: the list named by the session, read once.
    m_column = session.paraList.column.trimmed();
    m_title = session.paraList.title;
    // When the session names no column, nothing is read and the list starts empty under the plain
    // title.
    if (!m_column.isEmpty()) {
        setWindowTitle(QStringLiteral("定义[") + m_title + QStringLiteral("]"));
        // Items are added only when readAtOpening returns true.
        if (ui::readAtOpening(*this, [this] { m_asRead = cat::ReadParaList(m_db, m_column); }))
            List1->addItems(m_asRead);
    }
    // Editing and deleting need a selected row, so they start disabled; the move buttons stay as
    // built until the first selection.
    Command2->setEnabled(false);
    Command3->setEnabled(false);
}

QStringList frm_SetPara::items() const {
    QStringList list;
    for (int i = 0; i < List1->count(); ++i) list << List1->item(i)->text();
    return list;
}

void frm_SetPara::select(int row) {
    List1->setCurrentRow(row);
    List1_Click();
}

int frm_SetPara::selectedRow() const {
    const QListWidgetItem* item = List1->currentItem();
    // A current item can remain after its selection is cleared (Command3 clears it this way), so
    // it must also be selected to count.
    return item && item->isSelected() ? List1->currentRow() : -1;
}

void frm_SetPara::List1_Click() {
    const int row = selectedRow();
    // When nothing is selected, for example on the change signalled by clearSelection, the buttons
    // keep their state.
    if (row < 0) return;
    Command2->setEnabled(true);
    Command3->setEnabled(true);
    Command5->setEnabled(row != 0);
    // With the first item selected "下移" stays enabled, even in a one-item list.
    Command6->setEnabled(row == 0 || row != List1->count() - 1);
}

void frm_SetPara::Command1_Click() {
    const auto answer = ui::dialogs().inputBox(QStringLiteral("请输入新") + m_title + QStringLiteral("："),
                                               QStringLiteral("添加[") + m_title + QStringLiteral("]"));
    // A cancelled or blank answer adds nothing. Otherwise the answer is added untrimmed and is not
    // compared with the entries already there, so a duplicate is appended.
    if (answer && !answer->trimmed().isEmpty()) List1->addItem(*answer);
}

void frm_SetPara::Command2_Click() {
    if (selectedRow() < 0) return;
    QListWidgetItem* item = List1->currentItem();
    const auto answer = ui::dialogs().inputBox(QStringLiteral("请输入新") + m_title + QStringLiteral("："),
                                               QStringLiteral("修改[") + m_title + QStringLiteral("]"), item->text());
    if (!answer) return;
    const QString text = answer->trimmed();
    // The item keeps its text when the trimmed answer is empty or equal to it: " 新书" over "新书"
    // changes nothing.
    if (!text.isEmpty() && text != item->text()) item->setText(text);
}

void frm_SetPara::Command3_Click() {
    const int row = selectedRow();
    if (row < 0) return;
    // takeItem only detaches the item, so delete is needed to free it.
    delete List1->takeItem(row);
    // After the removal Qt moves the current row to a neighbour. Clearing it and disabling the row
    // buttons means the next command needs a fresh click.
    List1->setCurrentRow(-1);
    List1->clearSelection();
    for (QPushButton* b : {Command2, Command3, Command5, Command6}) b->setEnabled(false);
}

void frm_SetPara::Command5_Click() {
    const int row = selectedRow();
    if (row <= 0) return;
    // A move is a take followed by an insert one row up; select highlights the item again and
    // recomputes the buttons. Row 3 becomes row 2, and 上移 is disabled once it reaches row 0.
    List1->insertItem(row - 1, List1->takeItem(row));
    select(row - 1);
}

void frm_SetPara::Command6_Click() {
    const int row = selectedRow();
    // The last row cannot move down. This also covers a one-item list, where List1_Click leaves 下移
    // enabled.
    if (row < 0 || row >= List1->count() - 1) return;
    List1->insertItem(row + 1, List1->takeItem(row));
    select(row + 1);
}

void frm_SetPara::Command7_Click() {
    try {
        cat::SaveParaList(m_db, m_column, m_asRead, items());
        m_asRead.clear();  // as the list reads back: trimmed
        for (const QString& item : items()) m_asRead << item.trimmed();
        ui::dialogs().info(QStringLiteral("保存成功！"));
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SetPara::Command4_Click() {
    close();
}

}  // namespace folium::zubo
