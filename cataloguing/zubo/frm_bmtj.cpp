/*
 * Counts catalogued titles and copies per operator between two dates. StatsForm supplies the date
 * fields, the result table, export and buttons from the column setup given here. This class only
 * provides the query through countRows and the printed report through boundStats.
 */
#include "cataloguing/zubo/frm_bmtj.h"

#include "cataloguing/statistics/work_statistics.h"
#include "cataloguing/zubo/drp_stats.h"
#include "cataloguing/zubo/stats_window.h"
#include "common/report/report.h"

#include <QDateEdit>
#include <QHBoxLayout>

namespace folium::zubo {

frm_bmtj::frm_bmtj(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : StatsForm(session, db, parent, "frm_bmtj", QStringLiteral("图书编目工作统计"),
                {.dateCaption = QStringLiteral("编目日期："),
                 .exportCaption = "导出报表(&E)",
                 .heads = {QStringLiteral("姓　名"), QStringLiteral("种　数"), QStringLiteral("册　数")},
                 .widthsTwips = {2000, 3500, 3900},
                 .cells = {stats::CellKind::Text, stats::CellKind::Count, stats::CellKind::Count},
                 .workbookTitle = QStringLiteral("图书编目统计表"),
                 .messageTitle = QString::fromUtf8(kStatsInputTitle),
                 .exportFailure = kExportError,
                 .exportDone = true}) {
    // The stretch keeps the query row's controls to the left before placeButtons adds the buttons.
    queryRow->addStretch(1);
    placeButtons();
}

// DTPk0 is the start date and DTPk1 the end date, both passed as given with no order check here.
db::ResultTable frm_bmtj::countRows() { return stats::countByCataloguer(m_db, DTPk0->date(), DTPk1->date()); }

// The rows and captions go unchanged to the cataloguing statistics report.
std::unique_ptr<report::Report> frm_bmtj::boundStats(const db::ResultTable& rows, StatsCaptions& captions) const {
    return boundDrp_bmtj(rows, captions);
}

}  // namespace folium::zubo
