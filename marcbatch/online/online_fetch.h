#pragma once
// One search of the MARC tools' online window on a Z39.50 server: the
// records found, up to the download count, handed over one by one as text.
// No database and no windows, so it may run off the window's thread.
//
//   FetchRequest request{server, "题名", "中国", 5};
//   std::atomic<bool> stop = false;
//   FetchResult r = OnlineFetch(request, [&](int i, int n, const QString& record) { ... }, &stop);
//       r.hits       what the server found (may exceed the records handed over)
//       r.fetched    records handed over
//       r.notice     "联机检索错误：" + the reason, when the search failed
//
// The connection is made as the cataloguing client makes it (the password
// unscrambled only for the option, time-out "600") and proposes GBK for
// queries and records through its "charset" option. The query is the prefix
// query of the key's use attribute with the term quoted as typed; the match
// mode the window offers does not change it. A record the server sends a
// diagnostic for is not handed over; the first such diagnostic is the
// notice. A stop asked for is seen before each record.
//
// A failure reported by the connection gives hits 0; any other failure gives
// the number of records handed over before it. A Z39.50 component that
// cannot be made at all throws zoom::ZoomError.

#include "cataloguing/routines/catalogue_session.h"
#include "common/notice/notice.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace folium::marcbatch {

inline constexpr char kOnlineSearchError[] = "联机检索错误：";
// The character set proposed to every server.
inline constexpr char kOnlineCharset[] = "GBK";

struct FetchRequest {
    cat::Z39Server server;
    QString key;   // search key as listed ("ISBN", "题名", ...)
    QString term;  // as typed
    int count = 5; // download count
};

struct FetchResult {
    int hits = 0;
    int fetched = 0;
    bool stopped = false;
    std::optional<Notice> notice;
};

using RecordSink = std::function<void(int number, int hits, const QString& record)>;

FetchResult OnlineFetch(const FetchRequest& request, const RecordSink& sink, const std::atomic<bool>* stop = nullptr);

}  // namespace folium::marcbatch
