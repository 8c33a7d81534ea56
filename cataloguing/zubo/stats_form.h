#pragma once
// The frame of the statistics windows that list one row a group with a totals
// row (编目统计, 文献分类统计): the frame "查询条件" with the two dates (and the
// window's own boxes after them), the frame "功能选择" with 查询, 打印, 导出报表
// and 关闭, the result grid under them. And the runs of the buttons:
//   查询      the dates checked, the window's statement run under the busy
//             pointer (countRows); its rows shown in the grid under the headings,
//             Null counts as 0, a missing amount left empty, and "合　计" with the
//             sums in the last row; 打印 and 导出报表 enabled from the first rows on
//   打印      the last rows in the window's report (boundStats), previewed
//   导出报表  the grid as it shows it written to a workbook the operator names

#include "cataloguing/statistics/stats_workbook.h"
#include "cataloguing/zubo/list_form.h"
#include "common/db/result_table.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class QDateEdit;
class QHBoxLayout;
class QPushButton;

namespace folium::report {
class Report;
}

namespace folium::zubo {

class StatsGrid;
struct StatsCaptions;

class StatsForm : public ListForm {
    Q_OBJECT
public:
    QDateEdit* DTPk0 = nullptr;
    QDateEdit* DTPk1 = nullptr;
    QPushButton* Command1 = nullptr;  // 查询(&Q)
    QPushButton* Command2 = nullptr;  // 打印(&P)
    QPushButton* Command4 = nullptr;  // 导出报表
    QPushButton* Command3 = nullptr;  // 关闭(&C)
    StatsGrid* msgrd = nullptr;

    void Command1_Click();
    void Command2_Click();
    void Command4_Click();

    // The report of the last query with rows; nullptr when there is none.
    std::unique_ptr<report::Report> boundReport() const;

protected:
    struct Layout {
        QString dateCaption;               // before the first date
        const char* exportCaption;         // the caption of Command4
        QStringList heads;                 // the grid's headings
        QList<int> widthsTwips;            // and its columns' widths
        QList<stats::CellKind> cells;      // what each column holds (Text, then Count or Amount)
        QString workbookTitle;             // after the library's name in the workbook
        QString messageTitle;              // the title of the input messages (may be empty)
        const char* exportFailure;         // before a failed save's words (the file's refusals have their own)
        bool exportDone;                   // a successful save is told
    };

    // The window up to its dates; the window adds its own query boxes to queryRow
    // and then calls placeButtons.
    StatsForm(cat::CatalogueSession& session, db::Database& db, QWidget* parent, const char* name,
              const QString& title, Layout layout);
    void placeButtons();
    void ShowHead();

    virtual db::ResultTable countRows() = 0;
    virtual std::unique_ptr<report::Report> boundStats(const db::ResultTable& rows, StatsCaptions& captions) const = 0;
    virtual void afterPreview();

    QHBoxLayout* queryRow = nullptr;

private:
    void showRows(db::ResultTable& rows);

    Layout m_layout;
    std::optional<db::ResultTable> m_rows;  // closed (nullopt) until a query finds rows
};

}  // namespace folium::zubo
