/*
 * Shared part of the forms that list copies chosen four ways. addCopyChoices creates the option
 * buttons and their boxes inside Frame1. placeCopyChoices puts them on a layout, and loadStatuses
 * fills Combo1, so both need addCopyChoices to have run first. chosenRows reads the list for the
 * checked option and leaves the barcode range to the subclass's rangeRows, while copyListHead
 * tells the grid how to title and show the five columns.
 */
#include "cataloguing/zubo/copy_list_form.h"

#include "cataloguing/labels/barcode_labels.h"
#include "cataloguing/routines/para_lists.h"
#include "cataloguing/zubo/holdings_output.h"
#include "cataloguing/zubo/stats_window.h"
#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/typed_search.h"
#include "common/widgets/wait_cursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace folium::zubo {

namespace {

// Field numbers follow copyListHead's column order: field 3 is 价 格, shown as money, and field 4 is
// 入库日期, shown as date text. A null cell shows as empty.
QString copyCellText(const QVariant& v, int field) {
    if (v.isNull()) return {};
    if (field == 3) return db::moneyValue(v).toString();
    if (field == 4) return db::dateText(db::readDate(v));
    return v.toString();
}

}  // namespace

const GridLayout& copyListHead() {
    // Built on the first call and shared by every form after that.
    static const GridLayout head{200,
                                 {{QStringLiteral("题    名"), 1800},
                                  {QStringLiteral("著者姓名"), 850},
                                  {QStringLiteral("条码号"), 1000},
                                  {QStringLiteral("价 格"), 600},
                                  {QStringLiteral("入库日期"), 1000}},
                                 copyCellText};
    return head;
}

const GridLayout& CopyListForm::listHead() const { return copyListHead(); }

void CopyListForm::addCopyChoices(const QDate& date, const QString& rangeCaption) {
    Option1 = objectNamed(new QRadioButton(QStringLiteral("此日期后入库图书"), Frame1), "Option1");
    dtpk = statsDatePicker(Frame1, "dtpk", date);
    Option4 = objectNamed(new QRadioButton(QStringLiteral("图书分类号"), Frame1), "Option4");
    Text3 = objectNamed(new QLineEdit(Frame1), "Text3");
    ui::fitToColumn(Text3, QStringLiteral("sm"), QStringLiteral("flh"));  // the class the copies' titles hold
    Option3 = objectNamed(new QRadioButton(QStringLiteral("按图书状态"), Frame1), "Option3");
    Combo1 = objectNamed(new QComboBox(Frame1), "Combo1");
    // Option2 is created last but checked, so the barcode range is the choice when the form opens.
    Option2 = objectNamed(new QRadioButton(rangeCaption, Frame1), "Option2");
    Option2->setChecked(true);
    // Each connection's context is the box it focuses, except Option2's, whose box Text1 belongs
    // to the base form.
    connect(Option1, &QRadioButton::clicked, dtpk, [this] { dtpk->setFocus(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Text1->setFocus(); });
    connect(Option3, &QRadioButton::clicked, Combo1, [this] { Combo1->setFocus(); });
    connect(Option4, &QRadioButton::clicked, Text3, [this] { Text3->setFocus(); });
}

void CopyListForm::placeCopyChoices(QGridLayout* choices, int row) {
    // Option2 is not placed here; for example, row 2 fills rows 2 to 7.
    for (QWidget* w : QList<QWidget*>{Option1, dtpk, Option4, Text3, Option3, Combo1})
        choices->addWidget(w, row++, 0, 1, 2);
}

void CopyListForm::loadStatuses(bool noticeWithMessage) {
    const cat::ComboItems statuses = cat::SetCombo(m_db, QStringLiteral("gczt"));
    // With no status list, the combo keeps its designed items and only the notice is shown.
    if (!statuses.filled()) {
        ui::showNotice(statuses.notice);  // para has no row: the designed items stay
        return;
    }
    Combo1->clear();
    Combo1->addItems(statuses.items);
    // A list that comes with a notice still replaces the items but leaves no item current, then
    // tells the user to set up the statuses.
    if (statuses.notice) {
        if (noticeWithMessage) ui::showNotice(*statuses.notice);
        ui::dialogs().info(QString::fromUtf8(kNoStatusList));
        return;
    }
    Combo1->setCurrentIndex(0);
}

std::optional<db::ResultTable> CopyListForm::chosenRows(ui::WaitCursor& busy) {
    if (Option1->isChecked()) return labels::copiesAccessionedSince(m_db, dtpk->date());
    if (Option4->isChecked()) {
        // An empty class number gives no list. The wait cursor is released before the message so
        // it does not stay over the dialog, and the focus goes back to the box.
        if (Text3->text().isEmpty()) {
            busy.release();
            ui::dialogs().info(QStringLiteral("图书分类号错误!"));
            Text3->setFocus();
            return std::nullopt;
        }
        return labels::copiesOfClass(m_db, Text3->text());
    }
    if (Option3->isChecked()) return labels::copiesInStatus(m_db, Combo1->currentText());
    // Reached for Option2, or when no other option is checked.
    return rangeRows(busy);
}

}  // namespace folium::zubo
