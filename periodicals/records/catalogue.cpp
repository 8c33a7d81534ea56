#include "catalogue.h"

#include "common/db/database.h"
#include "common/db/named_lock.h"
#include "common/db/recordset.h"
#include "common/db/row_as_read.h"
#include "common/db/row.h"

namespace folium::periodicals {

namespace {

const QString kCatalogueColumns = QStringLiteral("id,bkmc,yfdh,issn,fxdz,wxlx,fxlb,bkjb,yz,dj,tdf,bz");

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

}  // namespace

QStringList Periodical::texts() const {
    auto amount = [](const std::optional<Money>& m) { return m ? plainMoney(*m) : QString(); };
    return {bkmc, yfdh, issn, fxdz, wxlx, fxlb, bkjb, yz, amount(dj), amount(tdf), bz};
}

QList<Periodical> readPeriodicals(db::Database& db, PeriodicalList which) {
    QString where;
    switch (which) {
    case PeriodicalList::All:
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
    return out;
}

std::optional<Periodical> readPeriodical(db::Database& db, int id) {
    const db::ResultTable t =
        db.select(QStringLiteral("select ") + kCatalogueColumns + QStringLiteral(" from qkml where id=?"), {id});
    if (t.rowCount() == 0) return std::nullopt;
    return fromRow(t.row(0));
}

int insertPeriodical(db::Database& db, const Periodical& p) {
    db::Recordset rs = db::Recordset::open(
        db, QStringLiteral("select ") + kCatalogueColumns + QStringLiteral(" from qkml where id=?"), {-1}, QStringLiteral("qkml"),
        {QStringLiteral("id")});
    rs.addNew();
    const QVariantList values = fieldValues(p);
    for (int c = 0; c < values.size(); ++c) rs.setValue(c + 1, values[c]);
    rs.updateBatch();
    return int(rs.row().integer("id"));
}

void updatePeriodical(db::Database& db, const Periodical& asRead, const Periodical& p) {
    db::UpdateAsRead(QStringLiteral("qkml"), {QStringLiteral("id")}, {p.id})
        .set(kCatalogueColumns.split(u',').mid(1), fieldValues(asRead), fieldValues(p))
        .run(db);
}

void deletePeriodical(db::Database& db, const Periodical& asRead) {
    db::Transaction tx(db);
    db::lockNamed(db, periodicalLock(asRead.id));
    if (db.scalar(QStringLiteral("select count(*) from qkdh where qkbh=?"), {asRead.id}).toLongLong() > 0)
        throw db::RowChangedError(QStringLiteral("qkdh"));
    db::DeleteAsRead(QStringLiteral("qkml"), {QStringLiteral("id")}, {asRead.id})
        .check(kCatalogueColumns.split(u',').mid(1), fieldValues(asRead))
        .run(db);
    db.execute(QStringLiteral("delete from ddgl where qkbh=?"), {asRead.id});
    tx.commit();
}

CatalogueField catalogueField(const QString& entry) {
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
