#pragma once
// What the online search window reads when it opens: the operator's download
// count and the library's Z39.50 servers in list order.
//
//   ServerList list = LoadServerList(db, userId);
//   list.downloadCount        [user].zrnt, 5 when Null or no row
//   list.servers[i]           values trimmed, the port as stored
//   ServerEntryText(server)   "国家图书馆　[UCS01]" (name, ideographic space, [database])
//
// The count is read only: the window may change it for the run, never back
// into [user]. Database failures throw db::DbError.

#include "cataloguing/routines/catalogue_session.h"

#include <QList>
#include <QString>

namespace folium::db {
class Database;
}

namespace folium::marcbatch {

inline constexpr qint16 kDefaultDownloadCount = 5;
inline constexpr char kNoServers[] = "本系统未设置联机检索服务器，请先进入[系统管理]设置服务器！";

struct ServerList {
    qint16 downloadCount = kDefaultDownloadCount;
    QList<cat::Z39Server> servers;
};

ServerList LoadServerList(db::Database& db, int userId);
QString ServerEntryText(const cat::Z39Server& server);

// The download count a typed text gives: its number when that is neither 0
// nor empty nor beyond the 16-bit range, else 5.
qint16 DownloadCount(const QString& typed);

}  // namespace folium::marcbatch
