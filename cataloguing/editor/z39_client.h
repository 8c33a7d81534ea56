#pragma once
// The cataloguing program's Z39.50 client: one search on the operator's
// server whose records become rows of the copy-cataloguing pool tsm, and the
// test of a server's settings.
//
//   Z39Search(db, session, "ISBN", "7-5000-4568-9", hits)
//       -> the number of records the server found; at most session.zRnt of
//          them are appended to `hits` (opened on tsm when closed) and stored
//          at once, one by one. A record the server sends a diagnostic
//          for instead is not stored; the search reports the first such
//          diagnostic once. 0 when session.z39.host is empty (no
//          connection is made).
//   Z39Test(session) -> true when the server answers the probe search with
//          no record.
//
// The typed term stands in the prefix query's quotes with '"' and '\'
// escaped, so it cannot change the query. The server's password is stored
// scrambled; it is unscrambled only for the connection option and never put
// into a message.
//
// Messages come back as notices, in the order they arose; what the server or
// the component reports is worded in Chinese after the fixed prefix, its code
// and the server's own text in brackets (zoom/diagnostic_text.h). A Z39.50 component
// that cannot be made at all (zoom::ZoomError from the factory) is thrown to
// the caller.

#include "cataloguing/routines/catalogue_session.h"
#include "common/notice/notice.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace folium::db {
class Database;
class Recordset;
}
namespace folium::zoom {
class Zoomconnection;
}

namespace folium::editor {

inline constexpr const char* kSearchError = "联机检索错误：";
inline constexpr const char* kTestError = "联机测试错误：";

// The Bib-1 use attribute of a search key (trimmed): ISBN 7, 题名 4, 著者 1003,
// 丛书名 5, 丛书著者 1006, 分类号 20, any other 4.
int UseAttribute(const QString& key);

// "@attr 1=" + attribute + " " + the term in double quotes, escaped.
QString PrefixQuery(int useAttribute, const QString& term);

// The pool row of one record text: the columns of tsm by name (fzqfh and id
// not among them). Subfields that cannot be read add "Marc Get Field Error:"
// notices; a price that is no amount adds its notice.
QVariantMap PoolRow(const QString& record, const QString& operatorName, QList<Notice>* notices);

// A connection to the server with the options of a search ("600") or a
// test ("15"): user, the password unscrambled, database, "USMARC", "F".
// Throws std::invalid_argument for a port that is no number.
std::shared_ptr<zoom::Zoomconnection> Z39Connect(const cat::Z39Server& server, const char* timeout);

struct Z39SearchResult {
    int hits = 0;
    QList<Notice> notices;
};

Z39SearchResult Z39Search(db::Database& db, const cat::CatalogueSession& session, const QString& key,
                          const QString& term, db::Recordset& hits);

Outcome<bool> Z39Test(const cat::CatalogueSession& session);

}  // namespace folium::editor
