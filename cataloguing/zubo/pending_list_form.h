#pragma once
// The frame of the label forms that gather a pending list (barcode labels,
// book types, spine labels printed again): on the left the frame "选择数据"
// (Frame1) with the form's choices, the barcode range 起/止 (Text1, Text2), the
// count (Label2) and the buttons 加入 and 清除 (Command1, Command4); on the
// right the list's grid (mfg) in its frame (Frame2); under the choices the frame
// "操作" (Frame3) with the form's buttons, 打印 (Command6) and 关闭 (Command3).
//
// The runs of the three list buttons:
//   加入   the form's chosen rows (chosenRows) under the busy pointer; none found:
//          "没有符合条件的记录!"; else the form adds them (addRows) and the range
//          boxes are emptied for the next barcode
//   清除   the grid's current row leaves the list (and the form's lists beside it,
//          rowRemoved); the next row becomes current, or the one before at the end
//   打印   nothing before the first addition; an empty list: "没有符合条件的记录!";
//          else the form prints it (printList), a failure told in a plain box
// Entering a range box selects its text; Enter in 起 copies it into 止 and
// moves there, Enter in 止 adds.
//
// A form creates its controls in the order of the Tab key, calling the
// helpers below where its frame has the shared ones, then placeFrames.

#include "cataloguing/zubo/list_form.h"
#include "cataloguing/zubo/pending_grid.h"
#include "common/db/result_table.h"

#include <optional>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace folium::ui {
class WaitCursor;
}

namespace folium::zubo {

class PendingListForm : public ListForm {
    Q_OBJECT
public:
    QGroupBox* Frame1 = nullptr;      // 选择数据
    QLineEdit* Text1 = nullptr;       // 起
    QLineEdit* Text2 = nullptr;       // 止
    QLabel* Label2 = nullptr;         // the count
    QPushButton* Command1 = nullptr;  // 加入(&A)
    QPushButton* Command4 = nullptr;  // 清除(&C)
    QGroupBox* Frame2 = nullptr;      // the list
    QTableWidget* mfg = nullptr;
    QGroupBox* Frame3 = nullptr;      // 操作
    QPushButton* Command6 = nullptr;  // 打印(&P)
    QPushButton* Command3 = nullptr;  // 关闭(&X)

    void Command1_Click();
    void Command4_Click();
    void Command6_Click();

protected:
    PendingListForm(cat::CatalogueSession& session, db::Database& db, QWidget* parent, const char* name,
                    const QString& title);

    void addChoiceFrame();                    // Frame1
    void addRangeBoxes();                     // Text1, Text2
    void addCount(const QString& text);       // Label2
    void addListButtons();                    // Command1, Command4
    void addListFrame(const QString& title);  // Frame2 with mfg, then Frame3
    void addPrintButton();                    // Command6
    void addCloseButton();                    // Command3
    // "起：" Text1 and "止：" Text2 on rows `row` and `row` + 1 of the choices.
    void placeRange(QGridLayout* choices, int row);
    // Command1 and Command4 side by side on row `row`.
    void placeListButtons(QGridLayout* choices, int row);
    // Frame1 over Frame3 beside Frame2; the window `heightTwips` high.
    void placeFrames(int heightTwips);

    // "图书条码号错误!" with the pointer restored and the focus in 起: no rows.
    std::optional<db::ResultTable> badRange(ui::WaitCursor& busy);

    // The rows the choices select; nullopt after telling why there are none.
    virtual std::optional<db::ResultTable> chosenRows(ui::WaitCursor& busy) = 0;
    virtual void addRows(const db::ResultTable& rows) = 0;
    virtual void rowRemoved(int row);
    virtual const GridLayout& listHead() const = 0;
    virtual void showCount() = 0;
    virtual void printList() = 0;

    // The pending list: nullopt until the first addition.
    std::optional<db::ResultTable> prs;
};

}  // namespace folium::zubo
