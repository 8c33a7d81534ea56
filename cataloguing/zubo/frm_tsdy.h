#pragma once
// "图书定义工具": gives copies a book type ("工具书", "新书" or a typed name). Copies
// are gathered into a list (accessioned since a date, by barcode range, by class
// number or by status), saved under the type into table tsdy (a copy that
// already has a type keeps it, and the form says so), shown by type, removed
// from their type and printed (drp_tsdy.h). The main window keeps one of it open
// beside itself.

#include "cataloguing/zubo/copy_list_form.h"

#include <memory>

namespace folium::report {
class Report;
}

namespace folium::zubo {

class frm_tsdy : public CopyListForm {
    Q_OBJECT
public:
    frm_tsdy(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QComboBox* Combo2;      // 类型
    QPushButton* Command2;  // 保存(&S)
    QPushButton* Command5;  // 显示(&V)
    QPushButton* Command7;  // 删除(&D)

    void Command2_Click();
    void Command5_Click();
    void Command7_Click();

    // The list in the grid (sm, zzmc, tmh, jg, rkrq); nullopt while none is open.
    const std::optional<db::ResultTable>& list() const { return prs; }
    // The printed list, bound as 打印 shows it.
    std::unique_ptr<report::Report> boundReport(const db::ResultTable& rows);

protected:
    std::optional<db::ResultTable> rangeRows(ui::WaitCursor& busy) override;
    void addRows(const db::ResultTable& rows) override;
    void showCount() override;
    void printList() override;

private:
    void Form_Load();
    QString typeText() const;
    void showList(const QString& countText);
    void clearList();
    // Copies that could not be read: none listed nor to be defined, the list marked as not read.
    void dropList();

    QString m_shownType;  // the type 显示 read, for reading it again after 删除
};

}  // namespace folium::zubo
