/*
 * The window edits the holding-status list only in List1. Form_Load reads the stored list into
 * m_asRead and into the widget. cmdSave_Click hands both m_asRead and items() to saveStatusList,
 * then reads m_asRead again, so the next save compares against what is now stored. selectItem is
 * the only place that enables 修改, 删除 and the move buttons, and deleting disables all four again.
 */
#include "frm_zt.h"

#include "admin/params/status_list.h"
#include "common/db/guard/row_as_read.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::qiro {

namespace {
// This prompt is shared by adding and changing.
const char kPrompt[] = "请输入新文献状态：";
}

frm_zt::frm_zt(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_zt"));
    setWindowTitle(QStringLiteral("定义文献状态"));
    setModal(true);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
        return b;
    };
    cmdAdd = button("cmdAdd", "添加(A)");
    cmdModify = button("cmdModify", "修改(M)");
    cmdDelete = button("cmdDelete", "删除(X)");
    cmdClose = button("cmdClose", "关闭(C)");
    cmdUp = button("cmdUp", "上移(&U)");
    cmdDown = button("cmdDown", "下移(&D)");
    cmdSave = button("cmdSave", "存盘(&S)");
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdModify, cmdDelete, cmdUp, cmdDown, cmdSave, cmdClose}) side->addWidget(b);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(List1, 1);
    layout->addLayout(side);
    for (QPushButton* b : {cmdModify, cmdDelete, cmdUp, cmdDown}) b->setEnabled(false);
    resize(360, 300);

    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { selectItem(List1->row(item)); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { cmdModify_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    // 关闭 rejects the dialog and saves nothing.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_zt::Form_Load() {
    // If the read fails, the list stays empty and m_asRead keeps its default.
    if (!ui::readAtOpening(*this, [this] { m_asRead = admin::readStatusList(m_db); })) return;
    List1->addItems(m_asRead);
    cmdModify->setEnabled(false);
    cmdDelete->setEnabled(false);
}

QStringList frm_zt::items() const {
    QStringList out;
    for (int i = 0; i < List1->count(); ++i) out << List1->item(i)->text();
    return out;
}

// Out-of-range indexes are ignored. 上移 is enabled except on the first item.
void frm_zt::selectItem(int index) {
    if (index < 0 || index >= List1->count()) return;
    List1->setCurrentRow(index);
    cmdModify->setEnabled(true);
    cmdDelete->setEnabled(true);
    const bool first = index == 0;
    const bool last = index == List1->count() - 1;
    cmdUp->setEnabled(!first);
    cmdDown->setEnabled(first || !last);
}

// A cancelled dialog gives an empty answer. An answer of blanks only is refused. The item is
// appended as typed, untrimmed, and the selection does not change.
void frm_zt::cmdAdd_Click() {
    const QString answer =
        ui::dialogs().inputBox(QString::fromUtf8(kPrompt), QStringLiteral("添加文献状态"), QString()).value_or(QString());
    if (!answer.trimmed().isEmpty()) List1->addItem(answer);
}

void frm_zt::cmdModify_Click() {
    QListWidgetItem* item = List1->currentItem();
    if (!item) return;
    // Unlike adding, the answer is trimmed. An empty or unchanged answer leaves the item as it
    // was.
    const QString answer = ui::dialogs()
                               .inputBox(QString::fromUtf8(kPrompt), QStringLiteral("修改文献状态"), item->text())
                               .value_or(QString())
                               .trimmed();
    if (!answer.isEmpty() && answer != item->text()) item->setText(answer);
}

void frm_zt::cmdDelete_Click() {
    const int row = List1->currentRow();
    if (row < 0) return;
    // takeItem hands over ownership of the item, so it is deleted here.
    delete List1->takeItem(row);
    List1->setCurrentRow(-1);
    List1->clearSelection();
    for (QPushButton* b : {cmdModify, cmdDelete, cmdUp, cmdDown}) b->setEnabled(false);
}

// The texts are swapped rather than the items, then b is selected so the selection and buttons
// follow the moved text. For example, A,B,C with row 2 current and 上移 gives A,C,B with row 1
// selected.
void frm_zt::swap(int a, int b) {
    const QString text = List1->item(a)->text();
    List1->item(a)->setText(List1->item(b)->text());
    List1->item(b)->setText(text);
    selectItem(b);
}

void frm_zt::cmdUp_Click() {
    const int i = List1->currentRow();
    if (i >= 1) swap(i, i - 1);
}

void frm_zt::cmdDown_Click() {
    const int i = List1->currentRow();
    if (i >= 0 && i < List1->count() - 1) swap(i, i + 1);
}

// Only a successful save reads m_asRead again without condition. After a RowChangedError, m_asRead
// keeps the old list.
void frm_zt::cmdSave_Click() {
    try {
        admin::saveStatusList(m_db, m_asRead, items());
        m_asRead = admin::readStatusList(m_db);
    } catch (const db::RowChangedError& e) {
        ui::dialogs().messageBox(folium::describe(e));
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
        try {
            // If this second read fails too, its error is dropped and m_asRead stays as it was.
            m_asRead = admin::readStatusList(m_db);  // a list too long for para was saved in part
        } catch (const std::exception&) {
        }
    }
}

}  // namespace folium::qiro
