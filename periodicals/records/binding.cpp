/*
 * Reads the issues of a periodical that can be bound and stores the binding marks chosen for them.
 * storeBindingMarks compares each mark with the list's zdbj and writes only the issues whose mark
 * differs, inside one transaction. After the commit it copies the marks into the list, so a later
 * save is checked against what was stored.
 */
#include "binding.h"

#include "common/db/database.h"
#include "common/db/row.h"
#include "common/db/guard/row_as_read.h"

namespace folium::periodicals {

QString BindableIssue::itemText() const {
    return QStringLiteral("  第 ") + QString::number(key.qs) + QStringLiteral(" 期  ") + bz;
}

QList<BindableIssue> readBindableIssues(db::Database& db, int qkid) {
    const db::ResultTable t = db.select(QStringLiteral("select qkbh,nf,qs,bz from ddgl where sdsl>=ydsl and zdbj=0 "
                                                       "and qkbh=? order by nf,qs"),
                                        {qkid});
    QList<BindableIssue> out;
    for (int i = 0; i < t.rowCount(); ++i) {
        const db::Row r = t.row(i);
        // zdbj is not read from the row; it keeps its default 0, which matches the query's zdbj=0
        // filter.
        out << BindableIssue{{int(r.integer("qkbh")), int(r.integer("nf")), int(r.integer("qs"))}, r.text("bz")};
    }
    return out;
}

void storeBindingMarks(db::Database& db, QList<BindableIssue>& issues, const QList<bool>& marks) {
    db::Transaction tx(db);
    for (qsizetype i = 0; i < issues.size(); ++i) {
        // marks.value(i) gives false past the end of marks, so an issue without an entry counts as
        // unmarked.
        const int mark = marks.value(i) ? 1 : 0;
        if (mark == issues[i].zdbj) continue;
        const IssueKey& k = issues[i].key;
        db::UpdateAsRead(QStringLiteral("ddgl"), {QStringLiteral("qkbh"), QStringLiteral("nf"), QStringLiteral("qs")},
                         {k.qkbh, k.nf, k.qs})
            .set(QStringLiteral("zdbj"), issues[i].zdbj, mark)
            .run(db);
    }
    tx.commit();
    // Reached only after the commit: if an update throws, the list keeps its old marks and can be
    // saved again.
    for (qsizetype i = 0; i < issues.size(); ++i) issues[i].zdbj = marks.value(i) ? 1 : 0;
}

}  // namespace folium::periodicals
