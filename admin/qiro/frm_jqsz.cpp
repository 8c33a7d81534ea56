/*
 * Edits the holiday list in a list widget with an entry frame beside it, in three modes. In
 * Browsing the list is live and the frame disabled; in Adding and Changing the list is locked and
 * cmdAddSave reads 保存(&S). Form_Load fills the list and keeps that reading in m_asRead, and edits
 * touch only the list widget. 关闭(&C) later passes the reading and the current items to
 * saveHolidayList. If the read failed, m_loaded stays false and 关闭 closes without saving.
 */
#include "frm_jqsz.h"

#include "admin/params/holiday_list.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::qiro {

namespace {
// One button serves both steps, and its caption switches between these two texts as the mode
// changes.
const char kAdd[] = "添加(&A)";
const char kSave[] = "保存(&S)";
}  // namespace

frm_jqsz::frm_jqsz(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_jqsz"));
    setWindowTitle(QStringLiteral("假期设置"));
    setModal(true);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));

    fraInfo = new QGroupBox(QStringLiteral("信息"), this);
    fraInfo->setObjectName(QStringLiteral("fraInfo"));
    auto* form = new QFormLayout(fraInfo);
    txtName = new QLineEdit(fraInfo);
    txtName->setObjectName(QStringLiteral("txtName"));
    form->addRow(QStringLiteral("名称："), txtName);
    // Both pickers start at today's date from the platform clock.
    const QDate today = platform::clock().today();
    for (int i = 0; i < 2; ++i) {
        DTPicker[i] = new QDateEdit(today, fraInfo);
        DTPicker[i]->setObjectName(QStringLiteral("DTPicker%1").arg(i));
        DTPicker[i]->setCalendarPopup(true);
        DTPicker[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    form->addRow(QStringLiteral("开始："), DTPicker[0]);
    form->addRow(QStringLiteral("结束："), DTPicker[1]);
    // Stays disabled until 添加 or 修改 opens it for entry.
    fraInfo->setEnabled(false);

    auto* actions = new QGroupBox(QStringLiteral("操作"), this);
    auto* buttons = new QHBoxLayout(actions);
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), actions);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
        buttons->addWidget(b);
        return b;
    };
    cmdAddSave = button("cmdAddSave", kAdd);
    cmdModify = button("cmdModify", "修改(&M)");
    cmdDelete = button("cmdDelete", "删除(&D)");
    cmdClose = button("cmdClose", "关闭(&C)");

    auto* right = new QVBoxLayout;
    right->addWidget(fraInfo);
    right->addWidget(actions);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(List1, 1);
    layout->addLayout(right);
    resize(640, 300);

    ui::selectAllOnEntry(txtName);
    // Enter moves from the name to the start date, to the end date, then to the 添加/保存 button.
    ui::onEnterKey(txtName, [this] { DTPicker[0]->setFocus(); });
    ui::onEnterKey(DTPicker[0], [this] { DTPicker[1]->setFocus(); });
    ui::onEnterKey(DTPicker[1], [this] { cmdAddSave->setFocus(); });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { selectItem(List1->row(item)); });
    connect(cmdAddSave, &QPushButton::clicked, this, [this] { cmdAddSave_Click(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { cmdModify_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frm_jqsz::Form_Load() {
    // A failed read leaves the list empty and m_loaded false, so 关闭 cannot write that empty list
    // over the stored one.
    if (!ui::readAtOpening(*this, [this] { m_asRead = admin::readHolidayList(m_db); })) return;
    List1->addItems(m_asRead);
    m_loaded = true;
}

QStringList frm_jqsz::items() const {
    QStringList out;
    for (int i = 0; i < List1->count(); ++i) out << List1->item(i)->text();
    return out;
}

// splitHoliday parses an item back into a name and two dates. An item it cannot parse is reported,
// and the fields keep their old contents although the row is selected.
void frm_jqsz::selectItem(int index) {
    if (index < 0 || index >= List1->count()) return;
    List1->setCurrentRow(index);
    const QString text = List1->item(index)->text();
    const std::optional<admin::HolidayParts> parts = admin::splitHoliday(text);
    if (!parts) {
        ui::dialogs().messageBox(QStringLiteral("假期项目无法读取：") + text);
        return;
    }
    txtName->setText(parts->name);
    DTPicker[0]->setDate(parts->start);
    DTPicker[1]->setDate(parts->end);
}

void frm_jqsz::resetEntry() {
    txtName->clear();
    DTPicker[0]->setDate(platform::clock().today());
    DTPicker[1]->setDate(platform::clock().today());
}

// The fields are not cleared here, so after a save they keep the entry just written.
void frm_jqsz::browse() {
    m_mode = Mode::Browsing;
    List1->setEnabled(true);
    cmdAddSave->setText(QString::fromUtf8(kAdd));
    fraInfo->setEnabled(false);
    cmdModify->setEnabled(true);
}

// Pressed while browsing, this opens an empty frame in Adding mode. Pressed while Adding or
// Changing, it checks the entry and writes it into the list only.
void frm_jqsz::cmdAddSave_Click() {
    if (m_mode == Mode::Browsing) {
        List1->setEnabled(false);
        cmdAddSave->setText(QString::fromUtf8(kSave));
        fraInfo->setEnabled(true);
        cmdModify->setEnabled(false);
        resetEntry();
        txtName->setFocus();
        m_mode = Mode::Adding;
        return;
    }
    if (txtName->text().trimmed().isEmpty()) {
        ui::dialogs().info(QString::fromUtf8(admin::kHolidayNameError));
        txtName->setFocus();
        return;
    }
    // The end must fall strictly after the start, so a holiday that starts and ends on the same
    // day is refused.
    if (DTPicker[1]->date() <= DTPicker[0]->date()) {
        ui::dialogs().info(QString::fromUtf8(admin::kHolidayDatesError));
        DTPicker[0]->setFocus();
        return;
    }
    const QString text = admin::holidayText(txtName->text(), DTPicker[0]->date(), DTPicker[1]->date());
    const int row = List1->currentRow();
    // Changing overwrites the selected item, and Changing with no selection falls back to
    // appending, as Adding does.
    if (m_mode == Mode::Changing && row >= 0)
        List1->item(row)->setText(text);
    else
        List1->addItem(text);
    browse();
}

void frm_jqsz::cmdModify_Click() {
    // Nothing to change without a selected item.
    if (List1->currentRow() < 0) return;
    List1->setEnabled(false);
    fraInfo->setEnabled(true);
    txtName->setFocus();
    cmdModify->setEnabled(false);
    cmdAddSave->setText(QString::fromUtf8(kSave));
    m_mode = Mode::Changing;
}

// Removes the item from the list widget only and clears the fields. Otherwise the mode stays as it
// was, so during Adding the frame stays open.
void frm_jqsz::cmdDelete_Click() {
    const int row = List1->currentRow();
    if (row < 0 || List1->count() == 0) return;
    delete List1->takeItem(row);
    List1->setCurrentRow(-1);
    resetEntry();
    // A following 保存(&S) appends.
    if (m_mode == Mode::Changing) m_mode = Mode::Adding;
}

// A failed save keeps the dialog open, with the message, so the edits are not lost.
void frm_jqsz::cmdClose_Click() {
    if (!m_loaded) {
        reject();
        return;
    }
    try {
        admin::saveHolidayList(m_db, m_asRead, items());
        accept();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

}  // namespace folium::qiro
