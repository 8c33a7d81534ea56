#pragma once
// "图书条码打印": Code 39 barcode labels, four to a row (drp_tm.h). Barcodes are
// collected into a pending list: copies accessioned since a date, of a barcode
// range, of a class number or in a status; or numbers of a range that are not
// in the catalogue (every number, or those missing between existing copies).
// Releasing the right mouse button over "打印(&P)" opens the barcode font
// chooser. Nothing is written to the database.

#include "cataloguing/zubo/copy_list_form.h"

class QCheckBox;

namespace folium::zubo {

class frm_tmdy : public CopyListForm {
    Q_OBJECT
public:
    frm_tmdy(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QCheckBox* chck;        // 打印未入库图书条码
    QCheckBox* chkcq;       // 查缺

    void chck_Click();

    // Builds the barcode sheet of the list's barcodes (its third column) and shows it.
    void set_report(const db::ResultTable& rspt);

    // The pending list (sm, zzmc, tmh, jg, rkrq); nullopt until the first addition.
    const std::optional<db::ResultTable>& pending() const { return prs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::optional<db::ResultTable> rangeRows(ui::WaitCursor& busy) override;
    void addRows(const db::ResultTable& rows) override;
    void showCount() override;
    void printList() override;
};

}  // namespace folium::zubo
