/*
 * Reads and writes the MARC field (mrc) and subfield (mrcsub) definitions, and converts the
 * '&'-terminated value-list text and the 0/1 flags the editors show. A write to an existing row
 * finds it with rowMatch, which compares every value the row was read with. requireOne then throws
 * db::RowChangedError unless exactly one row was affected. Each write runs in a transaction, so a
 * refused write commits nothing. Saving or deleting a field also moves or removes the mrcsub rows
 * of the old tag, but only when no mrc row still holds that tag.
 */
#include "marc_definitions.h"

#include "common/db/database.h"
#include "common/db/db_error.h"
#include "common/db/guard/row_as_read.h"

namespace folium::upkeep {

namespace {

// These orders must match the select lists of marcFields and marcSubfields, because rowMatch pairs
// names with DefinitionRow values by index.
const QStringList kFieldColumns = {"fno", "fms", "fcf", "fbb", "fmr", "fbl"};
const QStringList kSubfieldColumns = {"fno", "sno", "sms", "scf", "sbb", "smr", "sbl"};

QList<DefinitionRow> readRows(db::Database& db, const QString& sql, const QVariantList& binds) {
    const db::ResultTable t = db.select(sql, binds);
    QList<DefinitionRow> rows;
    for (const QVariantList& values : t.rows) rows << DefinitionRow{values};
    return rows;
}

// "c1=? and c2 is null ..." matching the row as read.
QString rowMatch(db::Database& db, const QStringList& columns, const DefinitionRow& row, QVariantList* binds) {
    QStringList terms;
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant v = row.values.value(i);
        // A null needs "is null", since "=?" bound to null matches no row. For example, {"200",
        // null} over fno, fms gives "fno=? and fms is null" with one bind, "200".
        if (v.isNull()) {
            terms << columns[i] + QStringLiteral(" is null");
        } else {
            // Where-values are appended after whatever the caller already put in binds, so an
            // update's placeholders run through the new values first and then the values as read.
            terms << columns[i] + QStringLiteral("=?");
            *binds << v;
        }
    }
    Q_UNUSED(db);
    return terms.join(QStringLiteral(" and "));
}

// Zero affected rows means another workstation changed or removed the row since it was read.
void requireOne(int changed, const QString& table) {
    if (changed != 1) throw db::RowChangedError(table);
}

QVariantList editValues(const DefinitionEdit& e) {
    // Code, description, the three flags and then the value list, the order of the insert and set
    // lists (after the leading fno for subfields).
    return {e.code, e.description, e.repeatable, e.mandatory, e.shown, valueListText(e.values)};
}

bool fieldTagInUse(db::Database& db, const QString& tag) {
    return db.scalar(QStringLiteral("select count(*) from mrc where fno=?"), {tag}).toInt() > 0;
}

}  // namespace

QStringList readValueList(const QString& text) {
    // The text after the last '&' is dropped: "a&b" gives {"a"}. Text with no '&' at all gives an
    // empty list.
    const qsizetype last = text.lastIndexOf(QLatin1Char('&'));
    if (last < 0) return {};
    return text.left(last).split(QLatin1Char('&'), Qt::SkipEmptyParts);
}

QString valueListText(const QStringList& items) {
    QString text;
    for (const QString& item : items) text += item + QLatin1Char('&');
    return text;
}

int flagChoice(const QVariant& stored) {
    bool number = false;
    const qlonglong v = stored.toLongLong(&number);
    // Only a non-null value that converts to the number 0 gives 0. Null, an empty string or 2 all
    // give 1.
    return (!stored.isNull() && number && v == 0) ? 0 : 1;
}

QList<DefinitionRow> marcFields(db::Database& db) {
    return readRows(db, QStringLiteral("select fno,fms,fcf,fbb,fmr,fbl from mrc order by fno,fms"), {});
}

QList<DefinitionRow> marcSubfields(db::Database& db, const QString& tag) {
    return readRows(db, QStringLiteral("select fno,sno,sms,scf,sbb,smr,sbl from mrcsub where fno=? order by sno,sms"),
                    {tag});
}

void saveField(db::Database& db, const std::optional<DefinitionRow>& original, const DefinitionEdit& edit) {
    db::Transaction tx(db);
    QVariantList binds = editValues(edit);
    if (!original) {
        db.execute(QStringLiteral("insert into mrc (fno,fms,fcf,fbb,fmr,fbl) values (?,?,?,?,?,?)"), binds);
    } else {
        const QString where = rowMatch(db, kFieldColumns, *original, &binds);
        requireOne(db.execute(QStringLiteral("update mrc set fno=?,fms=?,fcf=?,fbb=?,fmr=?,fbl=? where ") + where, binds),
                   QStringLiteral("mrc"));
        const QString oldTag = original->text(0);
        // This runs after the update, so the renamed row no longer counts under oldTag. If another
        // mrc row still holds oldTag, its subfields stay where they are.
        if (oldTag != edit.code && !fieldTagInUse(db, oldTag))
            db.execute(QStringLiteral("update mrcsub set fno=? where fno=?"), {edit.code, oldTag});
    }
    tx.commit();
}

void deleteField(db::Database& db, const DefinitionRow& row) {
    db::Transaction tx(db);
    QVariantList binds;
    const QString where = rowMatch(db, kFieldColumns, row, &binds);
    requireOne(db.execute(QStringLiteral("delete from mrc where ") + where, binds), QStringLiteral("mrc"));
    // The subfields go only when no remaining mrc row still uses the tag.
    if (!fieldTagInUse(db, row.text(0))) db.execute(QStringLiteral("delete from mrcsub where fno=?"), {row.text(0)});
    tx.commit();
}

void saveSubfield(db::Database& db, const QString& tag, const std::optional<DefinitionRow>& original,
                  const DefinitionEdit& edit) {
    db::Transaction tx(db);
    // The tag is bound as fno ahead of the edit, so an update can also move the subfield to
    // another field.
    QVariantList binds = QVariantList{tag} + editValues(edit);
    if (!original) {
        db.execute(QStringLiteral("insert into mrcsub (fno,sno,sms,scf,sbb,smr,sbl) values (?,?,?,?,?,?,?)"), binds);
    } else {
        const QString where = rowMatch(db, kSubfieldColumns, *original, &binds);
        requireOne(db.execute(QStringLiteral("update mrcsub set fno=?,sno=?,sms=?,scf=?,sbb=?,smr=?,sbl=? where ") + where,
                              binds),
                   QStringLiteral("mrcsub"));
    }
    tx.commit();
}

void deleteSubfield(db::Database& db, const DefinitionRow& row) {
    db::Transaction tx(db);
    QVariantList binds;
    const QString where = rowMatch(db, kSubfieldColumns, row, &binds);
    requireOne(db.execute(QStringLiteral("delete from mrcsub where ") + where, binds), QStringLiteral("mrcsub"));
    tx.commit();
}

}  // namespace folium::upkeep
