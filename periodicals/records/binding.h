#pragma once
// Binding marks (ddgl.zdbj): issues whose arrived copies reach the expected ones
// and are not yet bound can be marked bound, two or more at a time, and the
// marks just stored taken back.
//
//   QList<BindableIssue> issues = readBindableIssues(db, qkid);
//   storeBindingMarks(db, issues, {true, false, true});   // one transaction

#include "checkin.h"

#include <QList>
#include <QString>

namespace folium::db {
class Database;
}

namespace folium::periodicals {

inline constexpr int kFewestToBind = 2;

struct BindableIssue {
    IssueKey key;
    QString bz;
    // The list's text: "  第 3 期  " and the remark.
    QString itemText() const;
};

// The fully arrived (sdsl >= ydsl), unbound issues of a periodical, of every
// year, by year and issue number.
QList<BindableIssue> readBindableIssues(db::Database& db, int qkid);

// Stores zdbj 1 for each issue whose mark is set and 0 for the others, all or
// nothing. `marks` has one entry per issue.
void storeBindingMarks(db::Database& db, const QList<BindableIssue>& issues, const QList<bool>& marks);

}  // namespace folium::periodicals
