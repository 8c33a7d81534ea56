/*
 * Reads and edits the three-level classification table fzfl. Each row carries a main class (jb), a
 * second level (ej) and a detail (mx), each with its explanation column. The list queries narrow
 * level by level, and findClass searches from the detail level upward. Edits name the row as the
 * window read it: deletes through DeleteAsRead, updates through UpdateAsRead, while new rows go
 * through a Recordset opened empty. Empty texts are stored as null.
 */
#include "class_table.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/guard/recordset.h"
#include "common/db/row.h"
#include "common/db/guard/row_as_read.h"

namespace folium::upkeep {

namespace {

// A null QString variant, so an empty field is stored as null; the find queries' "is not null"
// filters then skip rows whose explanation at that level is empty.
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text); }

}  // namespace

db::ResultTable classMainRows(db::Database& db) {
    return db.select(QStringLiteral("select jb,jbsm,id from fzfl order by id"));
}

db::ResultTable classSecondRows(db::Database& db, const QString& jb) {
    return db.select(QStringLiteral("select ej,ejsm,jb,id from fzfl where jb=? order by id"), {jb});
}

db::ResultTable classDetailRows(db::Database& db, const QString& jb, const QString& ej) {
    // Binds ej first and then jb, in the order of the where clause.
    return db.select(QStringLiteral("select mx,mxsm,ej,jb,id from fzfl where ej=? and jb=? order by id"), {ej, jb});
}

db::TextColumn classFindColumn() { return {QStringLiteral("fzfl"), QStringLiteral("mx")}; }

// Only rows with a detail explanation count as detail rows.
db::ResultTable findDetailRows(db::Database& db, const QString& text) {
    return db.select(
        QStringLiteral("select mx,mxsm,ej,jb,id from fzfl where mxsm is not null and mx like ? escape '\\' order by id"),
        {db::likeLiteral(text, true)});
}

db::ResultTable secondRowsOf(db::Database& db, const QVariant& ej) {
    return db.select(QStringLiteral("select ej,ejsm,jb,id from fzfl where ejsm is not null and ej=? order by id"), {ej});
}

db::ResultTable findSecondRows(db::Database& db, const QString& text) {
    return db.select(
        QStringLiteral("select ej,ejsm,jb,id from fzfl where ejsm is not null and ej like ? escape '\\' order by id"),
        {db::likeLiteral(text, true)});
}

db::ResultTable findMainRows(db::Database& db, const QString& text) {
    return db.select(
        QStringLiteral("select jb,jbsm,id from fzfl where jbsm is not null and jb like ? escape '\\' order by id"),
        {db::likeLiteral(text, true)});
}

// Searches detail, then second, then main, and the first level with hits wins. Example: if the
// text matches an mx, level is Detail, second holds the second-level rows for the first hit's ej,
// and main stays empty.
ClassFind findClass(db::Database& db, const QString& text) {
    ClassFind f;
    f.detail = findDetailRows(db, text);
    if (f.detail.rowCount() > 0) {
        f.level = ClassFind::Detail;
        // Column 2 of a detail row is its ej.
        f.second = secondRowsOf(db, f.detail.value(0, 2));
        return f;
    }
    f.second = findSecondRows(db, text);
    if (f.second.rowCount() > 0) {
        f.level = ClassFind::Second;
        return f;
    }
    f.main = findMainRows(db, text);
    // NotFound only when all three levels came back empty.
    f.level = f.main.rowCount() > 0 ? ClassFind::Main : ClassFind::NotFound;
    return f;
}

void deleteClassRow(db::Database& db, qint64 id, const QStringList& columns, const QVariantList& asRead) {
    // Keyed on id; the named columns and their values as read are passed through check before run.
    db::DeleteAsRead(QStringLiteral("fzfl"), {QStringLiteral("id")}, {id}).check(columns, asRead).run(db);
}

db::ResultTable classColumns(db::Database& db, qint64 id, const QStringList& columns) {
    static const QStringList known = {"jb", "jbsm", "ej", "ejsm", "mx", "mxsm"};
    QStringList chosen;
    // Names are lowercased, and a single unknown name empties the whole result rather than being
    // dropped.
    for (const QString& c : columns) {
        if (!known.contains(c.toLower())) return {};  // only the schedule's own columns are named in a statement
        chosen << c.toLower();
    }
    // No columns asked for also gives an empty table.
    if (chosen.isEmpty()) return {};
    return db.select(QStringLiteral("select ") + chosen.join(u',') + QStringLiteral(" from fzfl where id=?"), {id});
}

std::optional<ClassEntry> readClassEntry(db::Database& db, qint64 id) {
    // Id 0 stands for no row, so nothing is queried.
    if (id == 0) return std::nullopt;
    const db::ResultTable t = db.select(QStringLiteral("select jb,jbsm,ej,ejsm,mx,mxsm from fzfl where id=?"), {id});
    if (t.rowCount() == 0) return std::nullopt;
    ClassEntry e;
    // Texts are trimmed, so a later save compares against the trimmed values.
    for (int i = 0; i < 6; ++i) e[i] = t.row(0).text(i).trimmed();
    return e;
}

qint64 saveClassEntry(db::Database& db, qint64 id, const ClassEntry& e, const std::optional<ClassEntry>& asRead) {
    QVariantList values;
    for (const QString& text : e) values << textOrNull(text);
    // Updates only when there is both an id and the entry as read; an id without asRead falls
    // through and inserts a new row.
    if (id != 0 && asRead) {
        db::UpdateAsRead row(QStringLiteral("fzfl"), {QStringLiteral("id")}, {id});
        static const char* const kColumns[] = {"jb", "jbsm", "ej", "ejsm", "mx", "mxsm"};
        // Each column is given its value as read and its new value, in the same order as
        // ClassEntry.
        for (int i = 0; i < 6; ++i) row.set(QString::fromLatin1(kColumns[i]), (*asRead)[i], values[i]);
        row.run(db);
        return id;
    }
    // Id -1 opens the recordset empty for the insert; column 6 gives the new id after updateBatch.
    db::Recordset rs = db::Recordset::open(db, QStringLiteral("select jb,jbsm,ej,ejsm,mx,mxsm,id from fzfl where id=?"),
                                           {qint64(-1)}, QStringLiteral("fzfl"), {QStringLiteral("id")});
    rs.addNew();
    for (int i = 0; i < 6; ++i) rs.setValue(i, values[i]);
    rs.updateBatch();
    return rs.value(6).toLongLong();
}

}  // namespace folium::upkeep
