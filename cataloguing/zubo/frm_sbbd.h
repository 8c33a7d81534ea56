#pragma once
// "书标补打": spine labels printed again for copies chosen by barcode range.
// Ranges are added to a pending list (labels and label-list lines side by
// side, the same copies in the same order), single rows removed, and the list
// printed as labels or as the label list through the label engine (ndrp.h).
// Nothing is written to the database.

#include "cataloguing/zubo/pending_list_form.h"

class QRadioButton;

namespace folium::zubo {

class frm_sbbd : public PendingListForm {
    Q_OBJECT
public:
    frm_sbbd(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QRadioButton* Option1;  // 书标
    QRadioButton* Option2;  // 书标清单
    QPushButton* CmdAds;    // 设置(&S)

    void CmdAds_Click();
    void Option_Click();

    // The pending lists: spine-label lines (flh, zch, jc) and list lines (sm, tmh, flh);
    // nullopt until the first range is added.
    const std::optional<db::ResultTable>& labelList() const { return prs; }
    const std::optional<db::ResultTable>& listLines() const { return brs; }

protected:
    std::optional<db::ResultTable> chosenRows(ui::WaitCursor& busy) override;
    void addRows(const db::ResultTable& rows) override;
    void rowRemoved(int row) override;
    const GridLayout& listHead() const override;
    void showCount() override;
    void printList() override;

private:
    void Form_Load();
    void showList();

    std::optional<db::ResultTable> brs;
};

}  // namespace folium::zubo
