#include "marc_to_row.h"

#include "cataloguing/editor/value_parsers.h"
#include "cataloguing/editor/z39_client.h"
#include "common/db/guard/recordset.h"

namespace folium::marcbatch {

namespace {

std::function<void(db::Recordset&)>& binder() {
    static std::function<void(db::Recordset&)> b;
    return b;
}

// The columns in the order they are set.
constexpr const char* kColumns[] = {"kzh", "sm",  "zzmc", "isbn", "cbd", "cbs", "cbn", "bc",    "jg",
                                    "yz",  "ym",  "lx",   "fj",   "kb",  "csm", "cszz", "fz",   "flh",
                                    "bmrq", "marc", "zch", "zzm",  "ztc", "bkcnt", "czy"};

}  // namespace

void setHitListBinder(std::function<void(db::Recordset&)> b) { binder() = std::move(b); }

QList<Notice> MarcToRow(const QString& record, db::Recordset& rs, const QString& operatorName) {
    QList<Notice> notices;
    QVariantMap row = editor::PoolRow(record, operatorName, &notices);
    // The price notice is the cataloguing client's; here a price that is no amount is 0 silently.
    notices.removeIf([](const Notice& n) { return !n.text.startsWith(u"Marc Get Field Error:"); });
    for (const char* name : kColumns) {
        const QString column = QString::fromLatin1(name);
        if (rs.columnIndex(column) < 0) continue;
        try {
            rs.setValue(column, row.value(column));
        } catch (const std::exception&) {
            // A value the column does not take: the others are still set.
        }
    }
    if (binder()) binder()(rs);
    return notices;
}

}  // namespace folium::marcbatch
