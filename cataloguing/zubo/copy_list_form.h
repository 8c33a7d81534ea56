#pragma once
// The pending-list forms that choose copies four ways (barcode labels, book
// types): copies accessioned on or after a date (Option1, dtpk), whose class
// number contains a text (Option4, Text3), in a status (Option3, Combo1, filled
// from the status list when the form loads) or of a barcode range (Option2 with
// 起/止: the form's own rangeRows). Choosing an option puts the focus in its box.
// The list holds title, author, barcode, price and accession date; its grid
// shows them under copyListHead.

#include "cataloguing/zubo/pending_list_form.h"

class QComboBox;
class QDate;
class QDateEdit;
class QRadioButton;

namespace folium::zubo {

inline constexpr const char* kNoStatusList =
    "您系统中的文献状态没有设置，请先进入[系统管理][流通管理]中设置文献状态！";

// "题    名", "著者姓名", "条码号", "价 格", "入库日期" with their widths; prices and dates as the lists show them.
const GridLayout& copyListHead();

class CopyListForm : public PendingListForm {
    Q_OBJECT
public:
    QRadioButton* Option1 = nullptr;  // 此日期后入库图书
    QDateEdit* dtpk = nullptr;
    QRadioButton* Option4 = nullptr;  // 图书分类号
    QLineEdit* Text3 = nullptr;
    QRadioButton* Option3 = nullptr;  // 按图书状态
    QComboBox* Combo1 = nullptr;
    QRadioButton* Option2 = nullptr;  // by barcode range, chosen at first

protected:
    using PendingListForm::PendingListForm;

    // Option1 to Option2 in this order; Option2 says `rangeCaption`.
    void addCopyChoices(const QDate& date, const QString& rangeCaption);
    // Option1 to Combo1 on six rows from `row`, across both columns.
    void placeCopyChoices(QGridLayout* choices, int row);
    // Combo1 from the status list. Its messages when the list is not set up; a
    // notice the list brings beside that message only when `noticeWithMessage`.
    // A list that cannot be read throws, for the window's opening read to tell.
    void loadStatuses(bool noticeWithMessage);

    std::optional<db::ResultTable> chosenRows(ui::WaitCursor& busy) override;
    virtual std::optional<db::ResultTable> rangeRows(ui::WaitCursor& busy) = 0;
    const GridLayout& listHead() const override;
};

}  // namespace folium::zubo
