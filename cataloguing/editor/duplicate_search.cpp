/*
 * Turns a duplicate-check key and typed text into one select over sm or tsm with bound values, and
 * gives the search frame's captions and grid widths. SearchKeyColumn maps a key to the text column
 * it reads. BuildSearchSql uses that column to check that the pattern fits it and to choose the
 * where clause, and readTypedDate parses the date key. Each statement caps its rows with a top
 * clause taken from maxRnt.
 */
#include "cataloguing/editor/duplicate_search.h"

#include "common/db/search/column_width.h"
#include "common/db/dates.h"
#include "common/db/search/text_search.h"
#include "common/isbn/isbn.h"

namespace folium::editor {

QStringList SearchKeys() {
    return {QStringLiteral("ISBN"), QStringLiteral("题名"),   QStringLiteral("著者"),
            QStringLiteral("丛书名"), QStringLiteral("分类号"), QStringLiteral("入库日期")};
}

namespace {

// The formats are tried in order and the first valid one wins; a month of one digit fails the
// first format and matches the second. When none matches, the date is invalid.
QDate readTypedDate(const QString& text) {
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(format));
        if (d.isValid()) return d;
    }
    return {};
}

}  // namespace

db::TextColumn SearchKeyColumn(const QString& table, const QString& key) {
    // The barcode key is checked before the table's columns because barcodes live in scxx
    // whichever table is searched.
    if (key == QStringLiteral("条码号")) return {QStringLiteral("scxx"), QStringLiteral("tmh")};
    static const QList<std::pair<QString, QString>> columns{
        {QStringLiteral("ISBN"), QStringLiteral("isbn")},  {QStringLiteral("题名"), QStringLiteral("sm")},
        {QStringLiteral("著者"), QStringLiteral("zzmc")},   {QStringLiteral("丛书名"), QStringLiteral("csm")},
        {QStringLiteral("丛书著者"), QStringLiteral("cszz")}, {QStringLiteral("分类号"), QStringLiteral("flh")},
    };
    for (const auto& [k, column] : columns)
        if (k == key) return {table, column};
    // Any other key, the date key among them, gives an empty column; BuildSearchSql treats that as
    // fitting and as having no text condition.
    return {};
}

SearchSql BuildSearchSql(const QString& table, const QString& key, const QString& text, int maxRnt,
                         const QDate& today, std::optional<db::Kind> indexedOn) {
    SearchSql out;
    out.shownText = text;
    const QString typed = text.trimmed();
    // The trimmed text is wrapped in % so it matches anywhere, while shownText keeps the text as
    // typed.
    const QString pattern = QLatin1Char('%') + typed + QLatin1Char('%');
    const QString top = QString::number(maxRnt);
    out.fromCatalogue = table == QLatin1String("sm");
    const QString order = out.fromCatalogue ? QStringLiteral(" order by kzh") : QStringLiteral(" order by id");

    const db::TextColumn searched = SearchKeyColumn(table, key);
    // A pattern too long for its column is replaced by noRowCondition further down, so no row is
    // read for it.
    const bool fits = searched.column.isEmpty() || db::patternFitsColumn(searched.table, searched.column, pattern);
    // The barcode search lists the sm records of copies whose tmh matches, so fromCatalogue is set
    // even when tsm was asked for.
    if (key == QStringLiteral("条码号")) {
        out.fromCatalogue = true;
        out.sql = QStringLiteral("select top ") + top +
                  QStringLiteral(" * from sm where kzh in (select kzh from scxx where ") +
                  (fits ? QStringLiteral("tmh like ?") : db::noRowCondition()) + QStringLiteral(") order by kzh");
        if (fits) out.binds = {pattern};
        return out;
    }
    if (key == QStringLiteral("入库日期")) {
        out.fromCatalogue = true;
        // A blank or unreadable date falls back to today, and the box is changed to show it.
        QDate day = typed.isEmpty() ? QDate() : readTypedDate(typed);
        if (!day.isValid()) {
            day = today;
            out.shownText = db::dateText(today);
        }
        // The half-open range from the day to the next day catches any time of day. Top applies to
        // the distinct kzh in the subquery, so at most maxRnt records come back.
        out.sql = QStringLiteral("select * from sm where kzh in (select distinct top ") + top +
                  QStringLiteral(" kzh from scxx where rkrq >= ? and rkrq < ?) order by kzh");
        out.binds = {db::dateText(day), db::dateText(day.addDays(1))};
        return out;
    }
    const QString column = searched.column;
    out.sql = QStringLiteral("select top ") + top + QStringLiteral(" * from ") + table;
    // The order matters: a text too long for its column comes first, then a whole ISBN by
    // equality, then the text index when a database kind is given, then a plain like. A key with
    // no column gets no where clause and lists the first maxRnt rows.
    if (!fits) {
        out.sql += QStringLiteral(" where ") + db::noRowCondition();
    } else if (column == QLatin1String("isbn") && isbn::isWholeIsbn(typed)) {
        // A whole ISBN: the records with exactly that ISBN, by its own index.
        out.sql += QStringLiteral(" where isbn = ?");
        out.binds = {typed};
    } else if (!column.isEmpty() && indexedOn) {
        const db::SqlCondition like = db::likeCondition(*indexedOn, table, column, pattern);
        out.sql += QStringLiteral(" where ") + like.sql;
        out.binds = like.binds;
    } else if (!column.isEmpty()) {
        out.sql += QStringLiteral(" where ") + column + QStringLiteral(" like ?");
        out.binds = {pattern};
    }
    out.sql += order;
    return out;
}

QString LocalHitsCaption(int hits) {
    return QStringLiteral("书目查重 [本地]检中[%1]条书目").arg(hits);
}

QString OnlineHitsCaption(const QString& server, int hits) {
    return QStringLiteral("书目查重 [%1] 检中[%2]条书目").arg(server).arg(hits);
}

// Only columns 1, 3 and 6 get a width in twips; every other column is 0 and so hidden.
int HitColumnWidth(int column) {
    switch (column) {
    case 1: return 2350;
    case 3: return 1280;
    case 6: return 780;
    default: return 0;
    }
}

}  // namespace folium::editor
