/*
 * Reads and writes the periodical catalogue (qkml) and deletes a periodical together with its
 * issue rows (ddgl). fromRow and fieldValues translate between a row and a Periodical in the order
 * of kCatalogueColumns. fieldValues leaves out id, so its eleven values line up with columns 1 to
 * 11, and the insert, the update and the delete's compare all rely on that. A deletion reads the
 * issue rows again under lock and compares them cell by cell with what the window read.
 */
#include "catalogue.h"

#include "common/db/database.h"
#include "common/db/guard/recordset.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/row.h"
#include "common/db/schema/table.h"

namespace folium::periodicals {

namespace {

// Order matters: insertPeriodical writes by index c+1 and updatePeriodical pairs mid(1) with
// fieldValues, so a new column must take the same place in fieldValues and texts.
const QString kCatalogueColumns = QStringLiteral("id,bkmc,yfdh,issn,fxdz,wxlx,fxlb,bkjb,yz,dj,tdf,bz");
// sameIssues compares cells by position against this list, which stays in step with issuesOf's
// select because both use this constant.
const QString kIssueColumns = QStringLiteral("qkbh,nf,qs,ydsl,sdsl,ddrq,bz,zdbj");

// Null gives nullopt rather than a zero amount, so an empty price is written back as Null through
// moneyValue, not as 0.
std::optional<Money> optionalMoney(const db::Row& r, const char* column) {
    if (r.isNull(QString::fromLatin1(column))) return std::nullopt;
    return r.money(QString::fromLatin1(column));
}

QVariant moneyValue(const std::optional<Money>& m) { return m ? m->toDbValue() : QVariant(); }

Periodical fromRow(const db::Row& r) {
    Periodical p;
    p.id = int(r.integer("id"));
    p.bkmc = r.text("bkmc");
    p.yfdh = r.text("yfdh");
    p.issn = r.text("issn");
    p.fxdz = r.text("fxdz");
    p.wxlx = r.text("wxlx");
    p.fxlb = r.text("fxlb");
    p.bkjb = r.text("bkjb");
    p.yz = r.text("yz");
    p.dj = optionalMoney(r, "dj");
    p.tdf = optionalMoney(r, "tdf");
    p.bz = r.text("bz");
    return p;
}

QVariantList fieldValues(const Periodical& p) {
    return {p.bkmc, p.yfdh, p.issn, p.fxdz, p.wxlx, p.fxlb, p.bkjb, p.yz, moneyValue(p.dj), moneyValue(p.tdf), p.bz};
}

// `end`: what ends the select (" for update" where the rows are to be locked).
PeriodicalIssues issuesOf(db::Database& db, int id, const QString& end) {
    // `end` comes after the order by, where the dialect's lock clause goes; readPeriodicalIssues
    // passes an empty one.
    return {db.select(QStringLiteral("select ") + kIssueColumns +
                          QStringLiteral(" from ddgl where qkbh=? order by nf,qs") + end,
                      {id})
                .rows};
}

// The same rows, column by column as a window compares what it read.
bool sameIssues(const PeriodicalIssues& now, const PeriodicalIssues& asRead) {
    // A row added or deleted since the window read them counts as a change.
    if (now.rows.size() != asRead.rows.size()) return false;
    const QStringList columns = kIssueColumns.split(u',');
    for (qsizetype r = 0; r < now.rows.size(); ++r) {
        if (now.rows[r].size() != columns.size() || asRead.rows[r].size() != columns.size()) return false;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            // The column's type is looked up for each cell so that sameAsRead compares by type; a
            // column the schema lacks is compared without one.
            const db::Column* column = db::findColumn(QStringLiteral("ddgl"), columns[c]);
            if (!db::sameAsRead(now.rows[r][c], asRead.rows[r][c],
                                column ? std::optional(column->type) : std::nullopt))
                return false;
        }
    }
    return true;
}

}  // namespace

QStringList Periodical::texts() const {
    auto amount = [](const std::optional<Money>& m) { return m ? plainMoney(*m) : QString(); };
    return {bkmc, yfdh, issn, fxdz, wxlx, fxlb, bkjb, yz, amount(dj), amount(tdf), bz};
}

QList<Periodical> readPeriodicals(db::Database& db, PeriodicalList which) {
    QString where;
    switch (which) {
    case PeriodicalList::All:
    // Both read the whole catalogue; AllAndGone then appends the gone ids below.
    case PeriodicalList::AllAndGone:
        break;
    case PeriodicalList::AwaitingIssues:
        where = QStringLiteral(" where id in (select distinct qkbh from ddgl where sdsl<ydsl)");
        break;
    case PeriodicalList::WithArrivals:
        where = QStringLiteral(" where id in (select distinct qkbh from ddgl where sdsl>0 and zdbj=0)");
        break;
    }
    const db::ResultTable t = db.select(QStringLiteral("select ") + kCatalogueColumns + QStringLiteral(" from qkml") + where +
                                        QStringLiteral(" order by id"));
    QList<Periodical> out;
    for (int i = 0; i < t.rowCount(); ++i) out << fromRow(t.row(i));
    if (which != PeriodicalList::AllAndGone) return out;
    // Ids named by a subscriber (qkdh, non-null) or an issue (ddgl) but without a qkml row. The
    // union lists an id named in both tables once, and these rows come after every catalogue row,
    // not merged into its id order.
    const db::ResultTable gone = db.select(QStringLiteral(
        "select qkbh from qkdh where qkbh is not null and not exists (select 1 from qkml where qkml.id=qkdh.qkbh) "
        "union select qkbh from ddgl where not exists (select 1 from qkml where qkml.id=ddgl.qkbh) order by 1"));
    for (int i = 0; i < gone.rowCount(); ++i) {
        Periodical p;
        p.id = gone.value(i, 0).toInt();
        p.gone = true;
        out << p;
    }
    return out;
}

std::optional<Periodical> readPeriodical(db::Database& db, int id) {
    const db::ResultTable t =
        db.select(QStringLiteral("select ") + kCatalogueColumns + QStringLiteral(" from qkml where id=?"), {id});
    if (t.rowCount() == 0) return std::nullopt;
    return fromRow(t.row(0));
}

int insertPeriodical(db::Database& db, const Periodical& p) {
    // Opened only to add a row through an updatable recordset on qkml, keyed by id.
    db::Recordset rs = db::Recordset::open(
        db, QStringLiteral("select ") + kCatalogueColumns + QStringLiteral(" from qkml where id=?"), {-1}, QStringLiteral("qkml"),
        {QStringLiteral("id")});
    rs.addNew();
    const QVariantList values = fieldValues(p);
    // Value c goes to column c+1: column 0 is id, which is never set, so the database assigns it
    // and it is read back after updateBatch.
    for (int c = 0; c < values.size(); ++c) rs.setValue(c + 1, values[c]);
    rs.updateBatch();
    return int(rs.row().integer("id"));
}

void updatePeriodical(db::Database& db, const Periodical& asRead, const Periodical& p) {
    // mid(1) drops id from the names so that they pair with the eleven values of fieldValues.
    db::UpdateAsRead(QStringLiteral("qkml"), {QStringLiteral("id")}, {p.id})
        .set(kCatalogueColumns.split(u',').mid(1), fieldValues(asRead), fieldValues(p))
        .run(db);
}

bool lockPeriodical(db::Database& db, int id) {
    // The dialect's lock clause locks the row; without a qkml row the count is 0 and the result is
    // false.
    return db.select(QStringLiteral("select id from qkml where id=?") + db.dialect().forUpdate(), {id}).rowCount() == 1;
}

PeriodicalIssues readPeriodicalIssues(db::Database& db, int id) { return issuesOf(db, id, QString()); }

void deletePeriodical(db::Database& db, const Periodical& asRead, const PeriodicalIssues& issues) {
    db::Transaction tx(db);
    // The periodical's row stays locked to the end: a check-in and a subscriber's
    // save take its lock too, so none comes between the compares and the deletes. A
    // periodical gone has no row: nothing can be checked in or subscribed for it.
    if (!asRead.gone)
        db::CompareAsRead(QStringLiteral("qkml"), {QStringLiteral("id")}, {asRead.id})
            .check(kCatalogueColumns.split(u',').mid(1), fieldValues(asRead))
            .run(db);
    // Any subscriber row at all refuses the delete and is reported as a change to qkdh.
    if (db.scalar(QStringLiteral("select count(*) from qkdh where qkbh=?"), {asRead.id}).toLongLong() > 0)
        throw db::RowChangedError(QStringLiteral("qkdh"));
    // Locked as they are read: a correction or binding mark still being written is
    // waited for and seen.
    if (!sameIssues(issuesOf(db, asRead.id, db.dialect().forUpdate()), issues))
        throw db::RowChangedError(QStringLiteral("ddgl"));
    // Issues go first; a gone periodical has no qkml row, so only this delete applies to it.
    db.execute(QStringLiteral("delete from ddgl where qkbh=?"), {asRead.id});
    if (!asRead.gone) db.execute(QStringLiteral("delete from qkml where id=?"), {asRead.id});
    tx.commit();
}

CatalogueField catalogueField(const QString& entry) {
    // Exact matches only; any other entry, including "报刊名称" or an empty one, searches the name.
    if (entry == u"邮发代号") return CatalogueField::Code;
    if (entry == u"ISSN编号") return CatalogueField::Issn;
    return CatalogueField::Name;
}

db::TextColumn searchedColumn(CatalogueField field) {
    const QString qkml = QStringLiteral("qkml");
    switch (field) {
    case CatalogueField::Code: return {qkml, QStringLiteral("yfdh")};
    case CatalogueField::Issn: return {qkml, QStringLiteral("issn")};
    case CatalogueField::Name: break;
    }
    return {qkml, QStringLiteral("bkmc")};
}

}  // namespace folium::periodicals
