/*
 * Lists the simple editor's search keys and builds their statements. Only the 价格 key is built
 * here: it finds catalogue titles in sm through the prices of their copies in scxx. Every other
 * key goes to editor::BuildSearchSql unchanged.
 */
#include "cataloguing/simple/simple_search.h"

#include "common/money/money.h"

namespace folium::simple {

QStringList SimpleSearchKeys() {
    return editor::SearchKeys() << QStringLiteral("条码号") << QStringLiteral("价格");
}

editor::SearchSql MakeFindSql(const QString& table, const QString& key, const QString& text, int maxRnt,
                              const QDate& today) {
    if (key != QStringLiteral("价格")) return editor::BuildSearchSql(table, key, text, maxRnt, today);
    editor::SearchSql out;
    out.fromCatalogue = true;
    out.shownText = text;
    const QString typed = text.trimmed();
    // A blank text, or one Money::parse rejects, has no price. The search then matches copies
    // priced exactly zero and shows "0". For example, "abc" finds only titles with a copy at 0.
    const auto price = typed.isEmpty() ? std::nullopt : Money::parse(typed);
    // The "top maxRnt" sits inside the subquery on distinct kzh, so it caps the number of titles,
    // not copies. "order by kzh" applies only to the outer select.
    const QString subquery = QStringLiteral("select * from sm where kzh in (select distinct top ") +
                             QString::number(maxRnt) + QStringLiteral(" kzh from scxx where jg");
    if (!price) {
        out.shownText = QStringLiteral("0");
        out.sql = subquery + QStringLiteral(" = ?) order by kzh");
        out.binds = {Money().toDbValue()};
    } else {
        // With an amount, the search takes copies priced at or above it. For example, "12.5" binds
        // the database value of 12.50 and finds copies at 12.50 or 30.00.
        out.sql = subquery + QStringLiteral(" >= ?) order by kzh");
        out.binds = {price->toDbValue()};
    }
    return out;
}

}  // namespace folium::simple
