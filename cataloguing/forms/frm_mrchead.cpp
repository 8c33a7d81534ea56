/*
 * Edits the thirteen leader elements in a dialog grid whose fourth column holds each element's
 * data. The constructor builds the grid and two hidden cell editors: a combo box for elements with
 * a value list and a line edit for the rest. It then fills the grid and m_working from the leader.
 * A click on a data cell commits whichever editor is open and places the matching one over that
 * cell; a commit writes the editor's text into both m_working and the cell. Command1 commits both
 * editors before it writes m_working back, so the leader is left untouched until then; Command2
 * rejects without writing.
 */
#include "frm_mrchead.h"

#include "form_button.h"

#include "common/dialogs/dialogs.h"
#include "common/widgets/column_fit.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace folium::catforms {

namespace {

constexpr int kDataColumn = 3;

// place stores the 1-based grid row on each editor as a dynamic property; an editor that was never
// placed yields 0.
int editorRow(const QWidget* editor) { return editor->property("row").toInt(); }

}  // namespace

frm_MrcHead::frm_MrcHead(marc::Leader& leader, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_leader(leader) {
    setObjectName(QStringLiteral("frm_MrcHead"));
    setWindowTitle(QStringLiteral("编辑Marc 头标数据"));

    // Thirteen rows, one for each HeadDef element. NoEditTriggers turns off the table's own
    // editors, so Vlst and Vtxt are the only ways to edit a cell.
    HdGrd = new QTableWidget(13, 4, this);
    HdGrd->setObjectName(QStringLiteral("HdGrd"));
    HdGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HdGrd->setSelectionMode(QAbstractItemView::NoSelection);
    HdGrd->verticalHeader()->hide();
    HdGrd->setFixedSize(6495 / 15, 4935 / 15);

    // Both editors are children of the viewport, so the cell rectangles from visualItemRect place
    // them directly over a cell.
    Vlst = new QComboBox(HdGrd->viewport());
    Vlst->setObjectName(QStringLiteral("Vlst"));
    Vlst->setEditable(true);
    Vlst->hide();
    // The combo's line edit is filtered as well, because typed keys and focus changes arrive there
    // and not at the combo.
    Vlst->installEventFilter(this);
    Vlst->lineEdit()->installEventFilter(this);
    Vtxt = new QLineEdit(HdGrd->viewport());
    Vtxt->setObjectName(QStringLiteral("Vtxt"));
    Vtxt->setFont(QFont(QStringLiteral("宋体"), 12));
    Vtxt->hide();
    Vtxt->installEventFilter(this);
    const QString editorStyle = QStringLiteral("color: blue; background: palette(window);");
    Vlst->setStyleSheet(editorStyle);
    Vtxt->setStyleSheet(editorStyle);

    Command1 = commandButton(this, "Command1", "确定(&O)");
    Command2 = commandButton(this, "Command2", "取消(&C)");
    for (QPushButton* b : {Command1, Command2}) b->setFixedSize(1200 / 15, 500 / 15);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HdGrd);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Qt rows are 0-based and HdGrd_Click takes the 1-based grid row, so table row 0 is passed as
    // row 1.
    connect(HdGrd, &QTableWidget::cellClicked, this, [this](int r, int c) {
        HdGrd->setCurrentCell(r, c);
        HdGrd_Click(r + 1, c);
    });
    connect(Vlst, &QComboBox::activated, this, &frm_MrcHead::Vlst_Click);
    connect(Command1, &QPushButton::clicked, this, &frm_MrcHead::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_MrcHead::Command2_Click);

    FormatHeadGrid();
    InitHeadGrid();
}

void frm_MrcHead::FormatHeadGrid() {
    HdGrd->setHorizontalHeaderLabels(
        {QStringLiteral("元素名称"), QStringLiteral("描述"), QStringLiteral("长度"), QStringLiteral("数据")});
    const int widths[4] = {1600, 1500, 500, 2780};
    for (int c = 0; c < 4; ++c) HdGrd->setColumnWidth(c, widths[c] / 15);
    ui::fitColumnsToHeadings(*HdGrd);
    HdGrd->verticalHeader()->setMinimumSectionSize(350 / 15);
    HdGrd->verticalHeader()->setDefaultSectionSize(350 / 15);
}

void frm_MrcHead::InitHeadGrid() {
    const auto& def = catsave::HeadDef();
    // The data column shows values.shown while m_working starts from values.working; each commit
    // afterwards sets both the cell and m_working to the same text.
    const catsave::LeaderValues values = catsave::LoadLeaderValues(m_leader);
    m_working = values.working;
    const QColor buttonFace = palette().color(QPalette::Button);
    for (int i = 0; i < 13; ++i) {
        const QString texts[4] = {def[i].name, def[i].description, QString::number(def[i].width), values.shown[i]};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(c == 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            // Only the three label columns get the button colour; the data column keeps the
            // default background, which marks it as the editable one.
            if (c < 3) item->setBackground(buttonFace);
            HdGrd->setItem(i, c, item);
        }
    }
    // Equal neighbouring names are one cell.
    for (int i = 0; i < 13;) {
        int j = i + 1;
        while (j < 13 && def[j].name == def[i].name) ++j;
        if (j - i > 1) HdGrd->setSpan(i, 0, j - i, 1);
        i = j;
    }
    HdGrd->setCurrentCell(0, kDataColumn);
}

// row is 1-based; a row outside 1 to 13 would index outside the table.
QString frm_MrcHead::cellText(int row) const { return HdGrd->item(row - 1, kDataColumn)->text(); }

void frm_MrcHead::place(QWidget* editor, int row) {
    const QRect cell = HdGrd->visualItemRect(HdGrd->item(row - 1, kDataColumn));
    // The editor is inset 3 pixels from the cell's left edge. The stored row tells a later commit
    // which element to write.
    editor->setGeometry(cell.left() + 3, cell.top(), cell.width() - 3, cell.height());
    editor->setProperty("row", row);
}

void frm_MrcHead::HdGrd_Click(int row, int column) {
    // Clicks outside the data column or outside rows 1 to 13 return at once and leave any open
    // editor as it is.
    if (column != kDataColumn || row < 1 || row > 13) return;
    const catsave::HeadElement& e = catsave::HeadDef()[row - 1];
    if (e.hasList()) {
        // The combo is reused for the new row, so its pending value is committed without hiding
        // it. Signals are blocked while it is cleared and refilled, so no selection signal fires
        // for the old row. The text editor is then committed and hidden.
        commitList(false);
        Vlst->blockSignals(true);
        Vlst->clear();
        Vlst->addItems(catsave::ListItems(e.valueList));
        Vlst->blockSignals(false);
        commitText(true);
        place(Vlst, row);
        Vlst->show();
        // The edit text is set after the items are added, so the cell's current value shows
        // instead of the first list item.
        Vlst->setEditText(cellText(row));
        Vlst->setFocus();
    } else {
        commitList(true);
        commitText(false);
        place(Vtxt, row);
        Vtxt->show();
        // The maximum length is the element's width. Read-only elements can be viewed, but
        // commitText never writes them back.
        Vtxt->setMaxLength(e.width);
        Vtxt->setText(cellText(row));
        Vtxt->setReadOnly(e.readOnly());
        Vtxt->setFocus();
        Vtxt->selectAll();
    }
}

// An index of -1 is ignored. ItemCode reduces the chosen item to its code, so the cell holds the
// code and not the item's text.
void frm_MrcHead::Vlst_Click(int index) {
    if (index < 0) return;
    Vlst->setEditText(catsave::ItemCode(Vlst->itemText(index)));
}

void frm_MrcHead::commitList(bool hide) {
    if (!Vlst->isVisible()) return;
    const int row = editorRow(Vlst);
    QString text = Vlst->currentText().trimmed();
    const catsave::HeadElement& e = catsave::HeadDef()[row - 1];
    // A text whose length is not the element's width falls back to the first item's code. For
    // example, with width 1, "ab" or an emptied cell becomes that code. With an empty list the
    // text is kept as typed.
    if (text.size() != e.width && Vlst->count() > 0) text = catsave::ItemCode(Vlst->itemText(0));
    // m_working and the cell are set together, so Command1 writes exactly what the grid shows.
    m_working[row - 1] = text;
    HdGrd->item(row - 1, kDataColumn)->setText(text);
    // The edit text is cleared so the combo, when placed on another row, shows no value left over
    // from this one.
    Vlst->setEditText(QString());
    if (hide) Vlst->hide();
}

void frm_MrcHead::commitText(bool hide) {
    if (!Vtxt->isVisible()) return;
    const int row = editorRow(Vtxt);
    if (!Vtxt->isReadOnly()) {
        // CommitTextValue gets the 0-based element index and the typed text and returns the value
        // to store. A read-only element skips this and keeps its value.
        const QString value = catsave::CommitTextValue(row - 1, Vtxt->text());
        m_working[row - 1] = value;
        HdGrd->item(row - 1, kDataColumn)->setText(value);
    }
    Vtxt->clear();
    if (hide) Vtxt->hide();
}

void frm_MrcHead::Vlst_LostFocus() { commitList(true); }
void frm_MrcHead::Vtxt_LostFocus() { commitText(true); }

// Sets the current cell, then goes through the click path, which commits the open editor before
// opening the next one.
void frm_MrcHead::moveTo(int row) {
    HdGrd->setCurrentCell(row - 1, kDataColumn);
    HdGrd_Click(row, kDataColumn);
}

void frm_MrcHead::Command1_Click() {
    // Both editors are committed first, so a value still being edited reaches m_working before
    // WriteLeader copies it.
    commitList(true);
    commitText(true);
    catsave::WriteLeader(m_working, m_leader);
    accept();
}

void frm_MrcHead::Command2_Click() { reject(); }

// Focus moving into the combo's own popup or within the combo does not commit. Any other focus
// loss commits and hides that editor. Focus events still pass on to the editor. Keys: Up moves to
// the previous row except on row 1; Down leaves the text editor for the next row but stays with
// the combo to step its items; Return and Enter move down up to row 12. These keys are consumed
// even on the first or last row.
bool frm_MrcHead::eventFilter(QObject* watched, QEvent* event) {
    const bool list = watched == Vlst || watched == Vlst->lineEdit();
    const bool text = watched == Vtxt;
    if (!list && !text) return false;
    if (event->type() == QEvent::FocusOut) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // The list's own popup and its line edit are part of the editor.
        if (focus->reason() == Qt::PopupFocusReason) return false;
        QWidget* next = QApplication::focusWidget();
        if (list && (next == Vlst || next == Vlst->lineEdit())) return false;
        if (list) Vlst_LostFocus();
        else Vtxt_LostFocus();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int row = editorRow(list ? static_cast<QWidget*>(Vlst) : Vtxt);
    switch (key->key()) {
    case Qt::Key_Up:
        if (row >= 2) moveTo(row - 1);
        return true;
    case Qt::Key_Down:
        if (list) return false;  // moves through the list
        if (row <= 12) moveTo(row + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row <= 12) moveTo(row + 1);
        return true;
    default:
        return false;
    }
}

}  // namespace folium::catforms
