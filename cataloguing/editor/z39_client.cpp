/*
 * Runs Z39.50 searches through zoom and stores each delivered USMARC record as a new row in the
 * tsm pool. Z39Search maps the key with UseAttribute, builds the term with PrefixQuery and opens
 * the link with Z39Connect. It then fetches up to session.zRnt records and turns each one into a
 * row with PoolRow. Every failure becomes a notice prefixed with kSearchError instead of
 * propagating. Z39Test sends a fixed ISBN probe and reports whether the server found nothing.
 */
#include "cataloguing/editor/z39_client.h"

#include "common/auth/scramble.h"
#include "common/db/database.h"
#include "common/db/guard/recordset.h"
#include "cataloguing/editor/value_parsers.h"
#include "cataloguing/marc/field_table.h"
#include "zoom/quelo.h"
#include "common/text/describe.h"

#include <limits>
#include <memory>
#include <stdexcept>

namespace folium::editor {

// The key is trimmed first. An unknown or blank key falls back to 4, the same value as 题名.
int UseAttribute(const QString& key) {
    const QString k = key.trimmed();
    if (k == QLatin1String("ISBN")) return 7;
    if (k == QStringLiteral("题名")) return 4;
    if (k == QStringLiteral("著者")) return 1003;
    if (k == QStringLiteral("丛书名")) return 5;
    if (k == QStringLiteral("丛书著者")) return 1006;
    if (k == QStringLiteral("分类号")) return 20;
    return 4;
}

// Quotes and backslashes are escaped so the term stays one quoted term. For example, 3" @or
// becomes "3\" @or" inside the query.
QString PrefixQuery(int useAttribute, const QString& term) {
    QString quoted;
    quoted.reserve(term.size() + 2);
    for (QChar c : term) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QStringLiteral("@attr 1=%1 \"%2\"").arg(useAttribute).arg(quoted);
}

// Field read errors and the price notice are appended only when notices is non-null. Columns such
// as kzh, zch, zzm, ztc and bkcnt get fixed values.
QVariantMap PoolRow(const QString& record, const QString& operatorName, QList<Notice>* notices) {
    auto field = [&](const char* tag, const char* code) {
        QString error;
        const QString value = marc::MarcGetField(record, QString::fromLatin1(tag), QString::fromLatin1(code), &error);
        if (!error.isEmpty() && notices) notices->append(info(error));
        return value;
    };
    QVariantMap row;
    row[QStringLiteral("kzh")] = QStringLiteral("0");
    row[QStringLiteral("sm")] = field("200", "a");
    row[QStringLiteral("zzmc")] = field("200", "f");
    row[QStringLiteral("isbn")] = field("010", "a");
    row[QStringLiteral("cbd")] = field("210", "a");
    row[QStringLiteral("cbs")] = field("210", "c");
    row[QStringLiteral("cbn")] = field("210", "d");
    row[QStringLiteral("bc")] = field("205", "a");
    const auto price = ParsePrice(field("010", "d"));
    if (price.notice && notices) notices->append(*price.notice);
    // An unparseable price arrives here as a zero Money together with its notice.
    row[QStringLiteral("jg")] = price.value.toDbValue();
    row[QStringLiteral("yz")] = field("101", "a");
    row[QStringLiteral("ym")] = field("215", "a");
    row[QStringLiteral("lx")] = field("215", "c");
    row[QStringLiteral("fj")] = field("215", "e");
    row[QStringLiteral("kb")] = field("215", "d");
    row[QStringLiteral("csm")] = field("225", "a");
    row[QStringLiteral("cszz")] = field("225", "f");
    row[QStringLiteral("fz")] = field("330", "a");
    row[QStringLiteral("flh")] = field("690", "a");
    // A missing 801 $c gives the zero date 1899-12-30, and unreadable text gives today.
    row[QStringLiteral("bmrq")] = ParseDate(field("801", "c"));
    row[QStringLiteral("marc")] = record;
    row[QStringLiteral("zch")] = QStringLiteral("0");
    row[QStringLiteral("zzm")] = QStringLiteral("");  // the empty text, not Null
    row[QStringLiteral("ztc")] = QStringLiteral("");
    row[QStringLiteral("bkcnt")] = 0;
    row[QStringLiteral("czy")] = operatorName;
    return row;
}

namespace {

// Surrounding spaces are allowed, so " 2100 " gives 2100. Any other non-number throws
// invalid_argument.
qint32 portNumber(const QString& port) {
    bool ok = false;
    const qint32 n = port.trimmed().toInt(&ok);
    if (!ok) throw std::invalid_argument("类型不匹配");
    return n;
}

}  // namespace

std::shared_ptr<zoom::Zoomconnection> Z39Connect(const cat::Z39Server& server, const char* timeout) {
    auto connection = zoom::Factory().CreateZoomConnection(server.host, portNumber(server.port));
    connection->SetOption(QStringLiteral("user"), server.user);
    {
        // The stored password is scrambled, so it is unscrambled from a local copy before being
        // sent as "pass".
        QString stored = server.password;
        connection->SetOption(QStringLiteral("pass"), auth::user_pm(stored));
    }
    connection->SetOption(QStringLiteral("databaseName"), server.database);
    connection->SetOption(QStringLiteral("preferredRecordSyntax"), QStringLiteral("USMARC"));
    connection->SetOption(QStringLiteral("elementSetName"), QStringLiteral("F"));
    // The timeout is passed as text: "600" for searches and "15" for the probe.
    connection->SetOption(QStringLiteral("timeout"), QString::fromLatin1(timeout));
    return connection;
}

namespace {

// A ZoomError gets its zoom wording, a DbError its own message, and any other exception its what()
// text.
QString searchFailureText(const std::exception& e) {
    if (const auto* z = dynamic_cast<const zoom::ZoomError*>(&e)) return zoom::ZoomErrorText(*z);
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

}  // namespace

Z39SearchResult Z39Search(db::Database& db, const cat::CatalogueSession& session, const QString& key,
                          const QString& term, db::Recordset& hits) {
    Z39SearchResult result;
    // With no host the search returns zero hits and no notices, without connecting or touching the
    // recordset.
    if (session.z39.host.isEmpty()) return result;
    // This call sits outside the try, so a failure to create the factory propagates to the caller
    // instead of becoming a notice.
    zoom::Factory();  // a component that cannot be made is the caller's to report
    std::shared_ptr<zoom::Zoomconnection> connection;
    // stored lets a failure partway through report how many rows had already reached the pool.
    int stored = 0;  // pool rows written
    try {
        connection = Z39Connect(session.z39, "600");
        auto query = zoom::Factory().CreateZoomQuery(PrefixQuery(UseAttribute(key), term), 0);
        auto set = connection->Search(query);
        set->SetOption(QStringLiteral("count"), int(session.zRnt));
        const qint32 size = set->GetSize();
        // Sizes above 32767 throw overflow_error, and the catch below turns that into a notice.
        if (size > std::numeric_limits<qint16>::max()) throw std::overflow_error("溢出");
        if (size != 0) {
            // The recordset is opened once, on an empty select of tsm keyed by id, and reused on
            // later searches so their rows join it: 5 rows and then 5 more give 10. A search with
            // no hits leaves it unopened.
            if (!hits.isOpen())
                hits = db::Recordset::open(db, QStringLiteral("select top 0 * from tsm"), {}, QStringLiteral("tsm"),
                                           {QStringLiteral("id")});
            // For example, 12 hits with zRnt 5 fetch 5 records.
            const int fetch = std::min<int>(size, session.zRnt);
            bool undelivered = false;
            for (int i = 0; i < fetch; ++i) {
                auto record = set->GetRecord(i);
                if (record->ErrorCode() != 0) {
                    // The server sent its diagnostic in place of the record: no
                    // pool row, and the search says so once.
                    if (!undelivered)
                        result.notices.append(info(QString::fromUtf8(kSearchError) + zoom::RecordErrorText(*record)));
                    undelivered = true;
                    continue;
                }
                const QString text = record->RawData().toString();
                hits.addNew(PoolRow(text, session.operatorName, &result.notices));
                // Each row is written before the next record is fetched, so earlier rows stay
                // stored if a later step throws.
                hits.updateBatch();
                ++stored;
            }
        }
        // hits is the server's count, not the number of rows stored.
        result.hits = size;
    } catch (const std::exception& e) {
        // A connection-level error reports the connection's wording and zero hits. Any other
        // failure reports its own text and the rows already stored.
        if (connection && connection->ErrorCode() != 0) {
            result.notices.append(info(QString::fromUtf8(kSearchError) + zoom::ConnectionErrorText(*connection)));
            result.hits = 0;
        } else {
            result.notices.append(info(QString::fromUtf8(kSearchError) + searchFailureText(e)));
            result.hits = stored;
        }
    }
    return result;
}

// Searches the ISBN attribute with a fixed probe term. The value is true only when the server
// finds nothing, and any failure gives false plus a kTestError notice.
Outcome<bool> Z39Test(const cat::CatalogueSession& session) {
    zoom::Factory();
    std::shared_ptr<zoom::Zoomconnection> connection;
    try {
        connection = Z39Connect(session.z39, "15");
        auto set = connection->Search(zoom::Factory().CreateZoomQuery(PrefixQuery(7, QStringLiteral("9999999999999")), 0));
        set->SetOption(QStringLiteral("count"), 10);
        return {set->GetSize() == 0, std::nullopt};
    } catch (const std::exception& e) {
        const QString reason =
            connection && connection->ErrorCode() != 0 ? zoom::ConnectionErrorText(*connection) : searchFailureText(e);
        return {false, info(QString::fromUtf8(kTestError) + reason)};
    }
}

}  // namespace folium::editor
