#pragma once
// "图书编目工作统计": per cataloguer the titles and copies catalogued in a period
// (sel_bmtj), with a totals row; printed (Drp_bmtj) or written to a workbook.

#include "cataloguing/zubo/stats_form.h"

namespace folium::zubo {

class frm_bmtj : public StatsForm {
    Q_OBJECT
public:
    frm_bmtj(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

protected:
    db::ResultTable countRows() override;
    std::unique_ptr<report::Report> boundStats(const db::ResultTable& rows, StatsCaptions& captions) const override;
};

}  // namespace folium::zubo
