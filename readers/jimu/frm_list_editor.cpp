/*
 * Edits the reader type or unit list in a QListWidget. Each item holds its text and, under
 * Qt::UserRole, the id it was read with; an entry added here gets -1. Form_Load reads the list and
 * keeps a copy in m_asRead. Add, Modify, Delete, Up, Down and Refresh change only the widget. Save
 * hands both the copy and the current entries() to the list's save routine and closes the form
 * when that succeeds. Picking a row, handled by List1_Click, is what enables Modify, Delete and
 * the move buttons.
 */
#include "frm_list_editor.h"

#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include "common/dialogs/dialogs.h"
#include "common/widgets/entry_keys.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::jimu {

using readers::ListEntry;

frmParaList::frmParaList(ListKind kind, db::Database& db, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_db(db) {
    const bool types = kind == ListKind::Types;
    setObjectName(types ? QStringLiteral("frmdzlx") : QStringLiteral("frmdzdw"));
    setWindowTitle(types ? QStringLiteral("读者类型设置") : QStringLiteral("读者单位设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    ui::selectAllOnEntry(Text1);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // No button is auto-default, so Enter in Text1 reaches the onEnterKey handler for Add instead
    // of pressing one of these buttons.
    auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("添加(&A)", "cmdAdd");
    cmdModify = button("修改(&M)", "cmdModify");
    cmdDelete = button("删除(&X)", "cmdDelete");
    cmdUp = button("上移(&U)", "cmdUp");
    cmdDown = button("下移(&D)", "cmdDown");
    cmdRefresh = button("刷新(&F)", "cmdRefresh");
    cmdSave = button("保存(&S)", "cmdSave");
    // Moving needs a picked row; List1_Click sets these by the row's position.
    cmdUp->setEnabled(false);
    cmdDown->setEnabled(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(types ? QStringLiteral("新类型：") : QStringLiteral("新单位："), this), 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(List1, 1, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdModify, cmdDelete, cmdUp, cmdDown, cmdRefresh, cmdSave}) buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 2, 1);

    // textEdited fires only for the user's typing, not for the setText done in List1_Click.
    connect(Text1, &QLineEdit::textEdited, this, [this] { cmdAdd->setEnabled(true); });
    ui::onEnterKey(Text1, [this] { Add(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmParaList::Add);
    connect(cmdModify, &QPushButton::clicked, this, &frmParaList::Modify);
    connect(cmdDelete, &QPushButton::clicked, this, &frmParaList::Delete);
    connect(cmdUp, &QPushButton::clicked, this, &frmParaList::Up);
    connect(cmdDown, &QPushButton::clicked, this, &frmParaList::Down);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmParaList::Refresh);
    connect(cmdSave, &QPushButton::clicked, this, &frmParaList::Save);
    connect(List1, &QListWidget::itemClicked, this, &frmParaList::List1_Click);
}

void frmParaList::addEntry(const ListEntry& e) {
    auto* item = new QListWidgetItem(e.text, List1);
    // The source id stays with the item through moves and renames, and entries() reads it back for
    // Save.
    item->setData(Qt::UserRole, e.sourceId);
}

QList<ListEntry> frmParaList::entries() const {
    QList<ListEntry> list;
    // The result follows the widget's current order, so moves are part of what Save receives.
    for (int i = 0; i < List1->count(); ++i)
        list << ListEntry{List1->item(i)->text(), List1->item(i)->data(Qt::UserRole).toInt()};
    return list;
}

void frmParaList::Form_Load() {
    QList<ListEntry> list;
    const bool read = ui::readAtOpening(*this, [&] {
        list = m_kind == ListKind::Types ? readers::ReadTypeList(m_db) : readers::ReadUnitList(m_db);
    });
    if (!read) return;
    for (const ListEntry& e : list) addEntry(e);
    m_asRead = list;
    // Modify and Delete wait for a row to be picked.
    cmdModify->setEnabled(false);
    cmdDelete->setEnabled(false);
}

bool frmParaList::cmplst(const QString& text) const {
    // Exact, case-sensitive comparison against every item; Add passes its text already trimmed.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text() == text) return true;
    return false;
}

void frmParaList::Add() {
    const QString text = Text1->text().trimmed();
    // An empty entry and a duplicate of a listed one get the same notice; in both cases Text1
    // keeps its text and gets the focus back.
    if (text.isEmpty() || cmplst(text)) {
        ui::dialogs().info(m_kind == ListKind::Types ? QStringLiteral("输入读者类型错误，请重新输入！")
                                                     : QStringLiteral("输入读者单位错误，请重新输入！"),
                           QStringLiteral("输入提示"));
    } else {
        // -1 marks an entry that has no stored id yet.
        addEntry(ListEntry{text, -1});
        Text1->clear();
    }
    Text1->setFocus();
}

void frmParaList::Modify() {
    // Nothing changes without a current item, with empty text or with the item's own text; the
    // item keeps its source id.
    QListWidgetItem* item = List1->currentItem();
    const QString text = Text1->text().trimmed();
    // A renamed type keeps its row's lending rules.
    if (item && !text.isEmpty() && text != item->text()) item->setText(text);
}

void frmParaList::Delete() {
    // takeItem removes the item and hands its ownership back, so it is deleted here.
    if (QListWidgetItem* item = List1->currentItem()) delete List1->takeItem(List1->row(item));
    // With no current row left, Modify and Delete stay disabled until the next pick.
    List1->setCurrentRow(-1);
    cmdDelete->setEnabled(false);
    cmdModify->setEnabled(false);
}

void frmParaList::swapWith(int offset) {
    const int row = List1->currentRow();
    const int other = row + offset;
    // Out-of-range moves do nothing: with 4 items, row 3 and offset 1 gives 4, and row 0 with
    // offset -1 gives -1.
    if (row < 0 || other < 0 || other >= List1->count()) return;
    // The item itself is moved, so its text and source id stay together; for example, row 2 with
    // offset -1 is taken out and reinserted at row 1.
    QListWidgetItem* item = List1->takeItem(row);
    List1->insertItem(other, item);
    List1->setCurrentRow(other);
    // Runs the pick handling again so Up and Down match the new position.
    List1_Click();
}

void frmParaList::Up() {
    swapWith(-1);
}

void frmParaList::Down() {
    swapWith(1);
}

void frmParaList::List1_Click() {
    const int row = List1->currentRow();
    if (row < 0) return;
    cmdModify->setEnabled(true);
    cmdDelete->setEnabled(true);
    // Up is enabled below the first row and Down above the last; with 3 items, row 0 enables only
    // Down.
    cmdUp->setEnabled(row > 0);
    cmdDown->setEnabled(row < List1->count() - 1);
    // Text1 takes the item's text only for a row that is neither first nor last; with 3 items,
    // only row 1 fills it.
    if (row > 0 && row < List1->count() - 1) Text1->setText(List1->item(row)->text());
}

void frmParaList::Refresh() {
    try {
        // Reads the entries that readers use in the type or unit column. An empty result keeps the
        // list as it was. Otherwise the result replaces the list. m_asRead is left alone, so Save
        // still compares with the list read at opening.
        const QList<ListEntry> inUse = readers::ReadListInUse(
            m_db, QString::fromLatin1(m_kind == ListKind::Types ? readers::kTypeColumn : readers::kUnitColumn));
        if (inUse.isEmpty()) {
            ui::dialogs().info(QString::fromUtf8(readers::kNothingInUse));
            return;
        }
        List1->clear();
        for (const ListEntry& e : inUse) addEntry(e);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frmParaList::Save() {
    try {
        if (m_kind == ListKind::Types)
            readers::SaveTypeList(m_db, m_asRead, entries());
        else
            readers::SaveUnitList(m_db, m_asRead, entries());
    } catch (const std::exception& e) {
        // A failed save keeps the form open with the edited list.
        ui::showPlainFailure(e);
        return;
    }
    accept();
}

}  // namespace folium::jimu
