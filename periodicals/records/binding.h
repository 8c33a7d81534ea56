#pragma once
// Binding marks (ddgl.zdbj): issues whose arrived copies reach the expected ones
// and are not yet bound can be marked bound, two or more at a time, and the
// marks just stored taken back.
//
//   QList<BindableIssue> issues = readBindableIssues(db, qkid);
//   storeBindingMarks(db, issues, {true, false, true});   // one transaction; throws
//                                                         // db::RowChangedError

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
    int zdbj = 0;  // the mark as read, then as this list last stored it
    // The list's text: "  第 3 期  " and the remark.
    QString itemText() const;
};

// The fully arrived (sdsl >= ydsl), unbound issues of a periodical, of every
// year, by year and issue number.
QList<BindableIssue> readBindableIssues(db::Database& db, int qkid);

// Stores zdbj 1 for each issue whose mark is set and 0 for the others, all or
// nothing; `marks` has one entry per issue. Only the issues whose mark changes are
// written, each while it still holds the mark the list holds for it: an issue
// another workstation bound or took back meanwhile refuses the whole save
// (db::RowChangedError, nothing written). Stored, the marks become the list's.
void storeBindingMarks(db::Database& db, QList<BindableIssue>& issues, const QList<bool>& marks);

}  // namespace folium::periodicals
