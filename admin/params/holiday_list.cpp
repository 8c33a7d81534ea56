/*
 * Formats, parses, reads and saves the holiday list kept in para.jqsz, one item per para row in id
 * order. holidayText builds an item, and splitHoliday takes one apart with readHolidayDate.
 * saveHolidayList writes a whole edited list in one transaction, but only while the stored column
 * still matches the list the window read.
 */
#include "holiday_list.h"

#include "cataloguing/routines/para_column.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/result_table.h"
#include "common/db/row.h"

#include <QRegularExpression>

namespace folium::admin {

namespace {
// The full-width dash separates the two dates, so the ASCII "-" inside ISO dates never splits an
// item.
const QChar kDash(0xFF0D);
}

QString holidayText(const QString& name, const QDate& start, const QDate& end) {
    return name.trimmed() + QStringLiteral("  [") + db::dateText(start) + kDash + db::dateText(end) +
           QLatin1Char(']');
}

QDate readHolidayDate(const QString& text) {
    // "2026/10/1" gives 2026-10-01. A matching text that is no real date, such as month 13, gives
    // an invalid QDate.
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

std::optional<HolidayParts> splitHoliday(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1Char('['));
    const qsizetype dash = text.indexOf(kDash);
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    // The first "[", dash and "]" are taken. A missing mark is -1, which fails the order test.
    if (open < 0 || dash < open || close < dash) return std::nullopt;
    HolidayParts parts{text.left(open), readHolidayDate(text.mid(open + 1, dash - open - 1)),
                       readHolidayDate(text.mid(dash + 1, close - dash - 1))};
    // A date that cannot be read makes the whole item unreadable.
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

void saveHolidayList(db::Database& db, const QStringList& asRead, const QStringList& items) {
    db::Transaction tx(db);
    const cat::ParaColumn rows = cat::readParaColumnAsRead(db, QStringLiteral("jqsz"), asRead, readHolidayList);
    const int count = int(rows.ids.size());
    cat::writeParaItems(db, rows, items);
    // Items beyond the existing rows get new rows.
    for (int k = count; k < items.size(); ++k)
        db.execute(QStringLiteral("insert into para (jqsz) values (?)"), {items[k]});
    // The row after the last item is started even when the table ends there.
    if (!items.isEmpty() && items.size() >= count) db.execute(QStringLiteral("insert into para (jqsz) values (null)"));
    tx.commit();
}

}  // namespace folium::admin
