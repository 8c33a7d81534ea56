#pragma once
// What committing a value derives in the simple editor: the ISBN hyphenated,
// checked and its publisher found; a class number's sequence number and
// subject word; the author's author number.
//
//   IsbnEntry e = CommitIsbn(db, "9787020002207");
//     e.text        what the row stores ("7-02-000220-7"); a 13-digit ISBN that
//                   no publisher prefix converts is kept as typed
//     e.publisher   name and place of its prefix (found)
//     e.missingPrefix  the prefix no publisher row has ("7-02-"): the entry form opens,
//                   and once it closes the ISBN is committed with PublisherOfPrefix's
//     e.notices     to show, in order
//   PublisherOfPrefix(db, "7-02-")  the publisher stored for the prefix now, or nothing
//   ApplyPublisher(t, p)         出版社 and 出版地 of the template take them
//   GetZtc(db, "I247.5-44")      subject word of the class (level by length,
//                                4 or more cut before the first "-")
//   DeriveFromClass(db, "I247")  {种次号 from get_zch, 主题词}
//   ValueEntryColumn(kRowClass)  {"sm", "flh"}: the cell editor's width for the row

#include "cataloguing/editor/isbn_check.h"
#include "cataloguing/simple/field_template.h"
#include "common/db/search/column_width.h"
#include "common/notice/notice.h"

#include <QList>
#include <QString>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::simple {

struct IsbnEntry {
    QString text;
    std::optional<editor::PublisherPlace> publisher;
    QString missingPrefix;
    QList<Notice> notices;
};

IsbnEntry CommitIsbn(db::Database& db, const QString& typed);

// The publisher and place stored for `prefix` (read again once the publisher form
// has closed): nothing when the form stored none for it; a database failure is
// the notice "Get Publish Error:…".
Outcome<std::optional<editor::PublisherPlace>> PublisherOfPrefix(db::Database& db, const QString& prefix);

// The 210$c and 210$a rows of the template take the publisher and place;
// returns the rows changed.
QList<int> ApplyPublisher(FieldTemplate& t, const editor::PublisherPlace& found);

Outcome<QString> GetZtc(db::Database& db, const QString& classNo);

struct ClassDerived {
    QString sequence;  // 种次号
    QString subject;   // 主题词
    QList<Notice> notices;
};
ClassDerived DeriveFromClass(db::Database& db, const QString& classNo);

// The column a row's value is looked for in when it is committed, for the cell
// editor's width: the class number's, whose sequence number is read from the
// catalogue's class numbers. None ("", "") for the other rows: their values are
// written, or only a part of them (the author's first character, the ISBN's
// publisher prefix) is looked up.
db::TextColumn ValueEntryColumn(int row);

}  // namespace folium::simple
