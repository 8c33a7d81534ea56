/*
 * Reads, searches, checks, adds and deletes rows of the zzhm table. Every query returns hz, zzm,
 * py, id in that order, sorted by id. The add opens a Recordset on id -1, which selects nothing,
 * so it starts empty; after updateBatch it yields the new row's id.
 */
#include "author_numbers.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/guard/recordset.h"

namespace folium::upkeep {

db::ResultTable authorRows(db::Database& db) { return db.select(QStringLiteral("select hz,zzm,py,id from zzhm order by id")); }

db::TextColumn searchedColumn(AuthorColumn column) {
    return {QStringLiteral("zzhm"), column == AuthorColumn::Number ? QStringLiteral("zzm") : QStringLiteral("hz")};
}

// The text is trimmed and passed through likeLiteral, with backslash as the escape character in
// the pattern.
db::ResultTable searchAuthorRows(db::Database& db, AuthorColumn column, const QString& text) {
    const QString name = searchedColumn(column).column;
    return db.select(QStringLiteral("select hz,zzm,py,id from zzhm where %1 like ? escape '\\' order by id").arg(name),
                     {db::likeLiteral(text.trimmed(), true)});
}

std::optional<AuthorRefusal> checkAuthorRow(const AuthorRow& row) {
    static const char* const messages[] = {"著者姓氏不能为空!", "著者码不能为空!", "拼音不能为空!"};
    for (int i = 0; i < 3; ++i)
        if (row[i].trimmed().isEmpty()) return AuthorRefusal{QString::fromUtf8(messages[i]), i + 1};
    return std::nullopt;
}

qint64 addAuthorRow(db::Database& db, const AuthorRow& row) {
    db::Recordset rs = db::Recordset::open(db, QStringLiteral("select hz,zzm,py,id from zzhm where id=?"), {qint64(-1)},
                                           QStringLiteral("zzhm"), {QStringLiteral("id")});
    rs.addNew();
    for (int i = 0; i < 3; ++i) rs.setValue(i, row[i].trimmed());
    rs.updateBatch();
    // Column 3 is id, read back after updateBatch has stored the row.
    return rs.value(3).toLongLong();
}

// Deletes by id with no check of the row's content; an id that matches no row changes nothing.
void deleteAuthorRow(db::Database& db, qint64 id) { db.execute(QStringLiteral("delete from zzhm where id=?"), {id}); }

}  // namespace folium::upkeep
