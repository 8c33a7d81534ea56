/*
 * Holds the fourteen delivered reports and writes them into para. It reuses the existing rows in
 * id order and appends the rest, unless the list already names a routine.
 */
#include "common/db/setup/report_list_rows.h"

#include "common/db/database.h"

namespace folium::db {

const QList<ReportListRow>& deliveredReports() {
    static const QList<ReportListRow> rows = {
        {"借书清单", "sel_jsqd"},       {"还书清单", "sel_hsqd"},       {"借阅列表", "sel_jylb"},
        {"读者催还单", "sel_dzchd"},    {"读者补证清单", "sel_dzbz"},   {"读者借阅排行榜", "sel_dzphb"},
        {"读者借阅历史", "sel_dzls"},   {"图书借阅历史", "sel_wxls"},   {"图书借阅排行榜", "sel_wxphb"},
        {"剔除图书清单", "sel_ccqd"},   {"罚款统计", "sel_fktj"},       {"欠款统计", "sel_qktj"},
        {"丢失损坏图书", "sel_dssh"},   {"读者挂失清单", "sel_dzgs"},
    };
    return rows;
}

void addReportList(Database& db) {
    // If any row already has a non-empty routine, the list counts as written, and nothing is
    // overwritten.
    if (db.scalar(QStringLiteral("select count(*) from para where ccgc is not null and ccgc<>''"))
            .toInt() > 0)
        return;
    const ResultTable ids = db.select(QStringLiteral("select id from para order by id"));
    const QList<ReportListRow>& reports = deliveredReports();
    // Report k goes to the k-th row by id. With 10 rows, those ten are overwritten and four rows
    // are inserted; with 20 rows, rows fifteen to twenty keep their values.
    for (int k = 0; k < reports.size(); ++k) {
        const QString name = QString::fromUtf8(reports[k].name);
        const QString routine = QString::fromLatin1(reports[k].routine);
        if (k < ids.rowCount())
            db.execute(QStringLiteral("update para set bbmc=?, ccgc=? where id=?"), {name, routine, ids.value(k, 0)});
        else
            db.execute(QStringLiteral("insert into para (bbmc, ccgc) values (?, ?)"), {name, routine});
    }
}

}  // namespace folium::db
