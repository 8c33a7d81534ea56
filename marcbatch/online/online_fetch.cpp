/*
 * Runs one Z39.50 search and hands its records to the sink. It connects, sets the charset, builds
 * the prefix query, searches, then fetches up to the download count, checking the stop flag before
 * each record. A record with a diagnostic is skipped, and only the first such diagnostic becomes
 * the notice. Any std::exception thrown inside becomes a notice, and the hit count depends on
 * whether the connection reports an error.
 */
#include "marcbatch/online/online_fetch.h"

#include "cataloguing/editor/z39_client.h"
#include "zoom/diagnostic_text.h"
#include "zoom/quelo.h"

#include <algorithm>

namespace folium::marcbatch {

namespace {

QString failureText(const std::exception& e) {
    if (const auto* z = dynamic_cast<const zoom::ZoomError*>(&e)) return zoom::ZoomErrorText(*z);
    return QString::fromUtf8(e.what());
}

}  // namespace

FetchResult OnlineFetch(const FetchRequest& request, const RecordSink& sink, const std::atomic<bool>* stop) {
    FetchResult result;
    zoom::Factory();  // a component that cannot be made is the caller's to report
    std::shared_ptr<zoom::Zoomconnection> connection;
    try {
        connection = editor::Z39Connect(request.server, "600");
        connection->SetOption(QStringLiteral("charset"), QString::fromLatin1(kOnlineCharset));
        auto query = zoom::Factory().CreateZoomQuery(
            editor::PrefixQuery(editor::UseAttribute(request.key), request.term), 0);
        auto set = connection->Search(query);
        set->SetOption(QStringLiteral("count"), request.count);
        result.hits = set->GetSize();
        // A negative count fetches nothing. For example, 120 hits with count 5 fetch 5, and 3 hits
        // with count 5 fetch 3.
        const int fetch = std::min(result.hits, std::max(request.count, 0));
        for (int i = 0; i < fetch; ++i) {
            if (stop && stop->load()) {
                result.stopped = true;
                break;
            }
            auto record = set->GetRecord(i);
            if (record->ErrorCode() != 0) {
                if (!result.notice)
                    result.notice = info(QString::fromUtf8(kOnlineSearchError) + zoom::RecordErrorText(*record));
                continue;
            }
            sink(i + 1, result.hits, record->RawData().toString());
            ++result.fetched;
        }
    } catch (const std::exception& e) {
        // A connection-reported error sets hits to 0. Any other failure sets hits to the records
        // already handed over, e.g. 3 after three sink calls.
        if (connection && connection->ErrorCode() != 0) {
            result.notice = info(QString::fromUtf8(kOnlineSearchError) + zoom::ConnectionErrorText(*connection));
            result.hits = 0;
        } else {
            result.notice = info(QString::fromUtf8(kOnlineSearchError) + failureText(e));
            result.hits = result.fetched;
        }
    }
    return result;
}

}  // namespace folium::marcbatch
