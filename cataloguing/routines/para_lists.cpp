/*
 * Reads and saves the value lists kept one item per row in a column of table para, and fills combo
 * boxes from those lists and from operator names in [user]. Each column name passes
 * checkedParaColumn before it is put into SQL text. SaveParaList works in one transaction:
 * readParaColumnAsRead checks the list against the editor's asRead copy, writeParaItems overwrites
 * the existing rows, and inserts add any items left over.
 */
#include "cataloguing/routines/para_lists.h"
#include "cataloguing/routines/para_column.h"

#include "common/db/database.h"
#include "common/db/dialect.h"

namespace folium::cat {

const QStringList kParaListColumns = {
    QStringLiteral("gcdz"), QStringLiteral("kb"),   QStringLiteral("wxlx"), QStringLiteral("yz"),
    QStringLiteral("bb"),   QStringLiteral("fzfl"), QStringLiteral("gczt"), QStringLiteral("dzlx"),
    QStringLiteral("dzdw"), QStringLiteral("jqsz"), QStringLiteral("flh1"), QStringLiteral("bbmc"),
    QStringLiteral("ccgc"),
};

const QList<ParaListRef> kParaListMenu = {
    {QStringLiteral("gcdz"), QStringLiteral("馆藏地址")},
    {QStringLiteral("kb"), QStringLiteral("文献规格")},
    {QStringLiteral("wxlx"), QStringLiteral("文献类型")},
    {QStringLiteral("yz"), QStringLiteral("语种")},
    {QStringLiteral("bb"), QStringLiteral("文献版本")},
    {QStringLiteral("fzfl"), QStringLiteral("辅助区分号标识")},
};

QString checkedParaColumn(const QString& column) {
    return db::checkedIdentifier(column.trimmed(), kParaListColumns, QStringLiteral("para 列表列"));
}

namespace {

}  // namespace

// Items keep their stored spacing, unlike ReadParaList. When para has no row, refill stays false
// so the caller leaves the box as it is.
ComboItems SetCombo(db::Database& db, const QString& column) {
    const QString col = checkedParaColumn(column);
    const db::ResultTable t = db.select(QStringLiteral("select %1 from para order by id").arg(col));
    ComboItems out;
    if (t.rowCount() == 0) {
        out.notice = info(QString::fromUtf8(kParaInitError));
        return out;
    }
    out.refill = true;
    for (int i = 0; i < t.rowCount(); ++i)
        if (const QString item = t.row(i).text(0); !item.isEmpty()) out.items << item;
    if (out.items.isEmpty()) out.notice = plain(QString::fromUtf8(kNoFirstItem));
    return out;
}

QStringList FillUserCombo(db::Database& db) {
    QStringList names{QString()};
    const db::ResultTable t = db.select(QStringLiteral("select yhxm from [user] order by id"));
    for (int i = 0; i < t.rowCount(); ++i) names << t.row(i).text(0).trimmed();
    return names;
}

QStringList ReadParaList(db::Database& db, const QString& column) {
    const QString col = checkedParaColumn(column);
    const db::ResultTable t = db.select(QStringLiteral("select %1, id from para order by id").arg(col));
    QStringList items;
    for (int i = 0; i < t.rowCount(); ++i)
        if (const QString item = t.row(i).text(0); !item.isEmpty()) items << item.trimmed();
    return items;
}

void SaveParaList(db::Database& db, const QString& column, const QStringList& asRead, const QStringList& items) {
    const QString col = checkedParaColumn(column);
    db::Transaction tx(db);
    // The check rereads the list with ReadParaList and the checked column, the same reader that
    // produced asRead. Trimming and skipping therefore match on both sides.
    const ParaColumn rows =
        readParaColumnAsRead(db, col, asRead, [&col](db::Database& d) { return ReadParaList(d, col); });
    // Item k into row k, every row after the last item Null (no row follows an appended one).
    writeParaItems(db, rows, items);
    const QString insert = QStringLiteral("insert into para (%1) values (?)").arg(col);
    // New rows start at index rows.ids.size(). With 3 rows and 5 items, writeParaItems fills rows
    // 0–2, then items 3 and 4 are inserted.
    for (qsizetype k = rows.ids.size(); k < items.size(); ++k) db.execute(insert, {items[k]});
    tx.commit();
}

}  // namespace folium::cat
