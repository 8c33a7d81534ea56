#pragma once
// "文献分类统计": the copies accessioned in a period, at one location or at all,
// counted by document type: titles, copies and their amount, with a totals row;
// printed (Drp_lxtj) or written to a workbook. The location returns to
// "全部藏址" whenever the window becomes active.

#include "cataloguing/zubo/stats_form.h"

class QComboBox;

namespace folium::zubo {

inline constexpr char kEveryLocation[] = "全部藏址";

class frm_lxtj : public StatsForm {
    Q_OBJECT
public:
    frm_lxtj(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QComboBox* Combo1;      // 藏址

    void Form_Activate();

protected:
    bool event(QEvent* e) override;
    db::ResultTable countRows() override;
    std::unique_ptr<report::Report> boundStats(const db::ResultTable& rows, StatsCaptions& captions) const override;
    void afterPreview() override;  // back from the preview

private:
    void Form_Load();
};

}  // namespace folium::zubo
