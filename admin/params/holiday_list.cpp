#include "holiday_list.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/result_table.h"
#include "common/db/row.h"

#include <QRegularExpression>

namespace folium::admin {

namespace {
const QChar kDash(0xFF0D);
}

QString holidayText(const QString& name, const QDate& start, const QDate& end) {
    return name.trimmed() + QStringLiteral("  [") + db::dateText(start) + kDash + db::dateText(end) +
           QLatin1Char(']');
}

QDate readHolidayDate(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

std::optional<HolidayParts> splitHoliday(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1Char('['));
    const qsizetype dash = text.indexOf(kDash);
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (open < 0 || dash < open || close < dash) return std::nullopt;
    HolidayParts parts{text.left(open), readHolidayDate(text.mid(open + 1, dash - open - 1)),
                       readHolidayDate(text.mid(dash + 1, close - dash - 1))};
    if (!parts.start.isValid() || !parts.end.isValid()) return std::nullopt;
    return parts;
}

QStringList readHolidayList(db::Database& db) {
    const db::ResultTable t = db.select(QStringLiteral("select jqsz,id from para order by id"));
    QStringList items;
    for (int i = 0; i < t.rowCount(); ++i)
        if (!t.row(i).isNull(0)) items << t.row(i).text(0).trimmed();
    return items;
}

void saveHolidayList(db::Database& db, const QStringList& items) {
    db::Transaction tx(db);
    const db::ResultTable ids = db.select(QStringLiteral("select id from para order by id"));
    const int rows = ids.rowCount();
    for (int k = 0; k < items.size(); ++k) {
        if (k < rows)
            db.execute(QStringLiteral("update para set jqsz=? where id=?"), {items[k], ids.row(k).integer(0)});
        else
            db.execute(QStringLiteral("insert into para (jqsz) values (?)"), {items[k]});
    }
    if (!items.isEmpty() && items.size() >= rows) {
        // The row after the last item is started even when the table ends there.
        db.execute(QStringLiteral("insert into para (jqsz) values (null)"));
    } else if (items.isEmpty()) {
        db.execute(QStringLiteral("update para set jqsz=null"));
    } else {
        db.execute(QStringLiteral("update para set jqsz=null where id>?"), {ids.row(int(items.size()) - 1).integer(0)});
    }
    tx.commit();
}

}  // namespace folium::admin
