#pragma once
// Publishers by ISBN group-publisher prefix (table chuban): the data side of
// the publisher list and its entry form.
//
//   Publisher                       the seven columns in table order
//   AllPublishers(db)               every row, in prefix order
//   SearchPublishers(db, field, op, text)   field from the list "ISBN","名称","地址",
//                                   "电话"; op " = "," <"," >"," Like" (trimmed);
//                                   the trimmed text is bound (with Like it is the
//                                   whole pattern, no wildcard added)
//   CheckPublisher(p)               the entry form's checks: three required boxes
//                                   ("输入内容不能为空，请重新输入!"), the prefix cut to
//                                   9 characters, a "-" in it ("ISBN输入错误，请重新输入!")
//   AddPublisher(db, p)             insert (a prefix already there is refused by the key,
//                                   db::DbError with kDuplicatePrefix)
//   ReplacePublisher(db, asRead, p) the row read (its prefix the old key) becomes p, while
//                                   it still holds asRead (db::RowChangedError when another
//                                   workstation changed or removed it); a failing write
//                                   (the new prefix already there) keeps the old row
//   CheckSaveAsNew(p, oldKey)       "ISBN代码不能重复，请重新输入！" when the key is unchanged
//   DeletePublisher(db, asRead)     deletes the row while it holds the line as read
//                                   (db::RowChangedError, nothing deleted, otherwise)
//   CleanPublisherPrefixes(db)      deletes rows whose prefix does not begin with a
//                                   digit or does not end with "-"; returns the count
// Database failures throw db::DbError.

#include "common/db/search/column_width.h"
#include "common/notice/notice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::isbn {

struct Publisher {
    // Empty unless given: a publisher is often written with its first fields only.
    QString sbookno{};  // cb_sbookno, prefix such as 7-04-
    QString publish{};  // cb_publish
    QString pplace{};   // cb_pplace
    QString address{};  // cb_address
    QString telno{};    // cb_telno
    QString post{};     // cb_post
    QString detail{};   // cb_detail

    QStringList fields() const;  // the seven in table order
    static Publisher fromFields(const QStringList& fields);
    bool operator==(const Publisher&) const = default;
};

inline constexpr char kDuplicatePrefix[] = "ISBN代码不能重复，请重新输入！";

extern const QStringList kPublisherColumns;       // cb_sbookno ... cb_detail
extern const QStringList kPublisherSearchFields;  // "ISBN", "名称", "地址", "电话"
extern const QStringList kPublisherCompareOps;    // " = ", " <", " >", " Like"

QList<Publisher> AllPublishers(db::Database& db);
// Throws db::DbError for a field or operator not in the lists.
QList<Publisher> SearchPublishers(db::Database& db, const QString& field, const QString& op,
                                  const QString& text);
// The column a search field compares with (empty for a field not in the list).
db::TextColumn PublisherSearchColumn(const QString& field);

struct PublisherCheck {
    std::optional<Notice> notice;  // set when the entry is refused
    int focusBox = -1;             // the box (0..6) that gets the focus
    bool ok() const { return !notice.has_value(); }
};
// May cut p.sbookno to 9 characters (as the form does in its box).
PublisherCheck CheckPublisher(Publisher& p);
PublisherCheck CheckSaveAsNew(Publisher& p, const QString& oldKey);

void AddPublisher(db::Database& db, const Publisher& p);
void ReplacePublisher(db::Database& db, const Publisher& asRead, const Publisher& p);
void DeletePublisher(db::Database& db, const Publisher& asRead);
int CleanPublisherPrefixes(db::Database& db);

}  // namespace folium::isbn
