#include "card_queries.h"

#include "like_pattern.h"

#include "common/db/database.h"

namespace folium::circ {

const QStringList kReaderColumns = {
    QStringLiteral("dzzh"), QStringLiteral("pass"), QStringLiteral("dzxm"), QStringLiteral("qkje"),
    QStringLiteral("dzyj"), QStringLiteral("dh"),   QStringLiteral("dz"),   QStringLiteral("bz"),
    QStringLiteral("zt"),   QStringLiteral("sex"),  QStringLiteral("dzdw"), QStringLiteral("szg"),
    QStringLiteral("dzlx"), QStringLiteral("csrq"), QStringLiteral("bzrq"), QStringLiteral("yxq"),
    QStringLiteral("zp")};

namespace {

QString readerSelect() {
    return QStringLiteral("select top %1 ").arg(kReaderLimit) + kReaderColumns.join(u',') +
           QStringLiteral(" from reader");
}

}  // namespace

db::ResultTable firstReaders(db::Database& db) {
    return db.select(readerSelect() + QStringLiteral(" order by dzzh"));
}

db::ResultTable searchReaders(db::Database& db, ReaderField field, const QString& text) {
    static const char* const columns[] = {"dzzh", "dzxm", "dzdw"};
    return db.select(readerSelect() + QStringLiteral(" where %1 like ? escape '\\' order by dzzh")
                                          .arg(QLatin1String(columns[int(field)])),
                     {containsPattern(text)});
}

QList<ReaderLoan> readerLoans(db::Database& db, const QString& card, const QDate& today) {
    const db::ResultTable t = db.select(
        QStringLiteral("select a.tmh,b.sm,c.jg,a.jcrq,a.yhrq from lt a,sm b,scxx c "
                       "where a.tmh=c.tmh and c.kzh=b.kzh and a.dzzh=? order by a.jcrq,a.tmh"),
        {card});
    QList<ReaderLoan> loans;
    for (int r = 0; r < t.rowCount(); ++r) {
        ReaderLoan loan;
        loan.tmh = t.value(r, 0).toString();
        loan.title = t.value(r, 1).toString();
        const db::Row row = t.row(r);
        if (!row.isNull(2)) loan.price = row.money(2);
        loan.loanDate = row.date(3);
        loan.dueDate = row.date(4);
        loan.overdueDays = loan.dueDate.isValid() ? int(loan.dueDate.daysTo(today)) : 0;
        loans << loan;
    }
    return loans;
}

QString moneyText(const db::Row& row, int column, const QString& ifNull) {
    return row.isNull(column) ? ifNull : row.money(column).toString();
}

QString moneyText(const db::Row& row, const QString& column, const QString& ifNull) {
    return row.isNull(column) ? ifNull : row.money(column).toString();
}

void saveReader(db::Database& db, const QString& oldCard, const QVariantList& values) {
    if (values.size() != kReaderColumns.size()) throw db::DbError(QStringLiteral("读者资料的字段数不对"));
    const QString newCard = values.value(0).toString();
    db::Transaction tx(db);
    if (newCard != oldCard &&
        db.scalar(QStringLiteral("select count(*) from reader where dzzh=?"), {newCard}).toInt() > 0)
        throw db::DbError(QStringLiteral("读者证号[") + newCard + QStringLiteral("]已被其他读者使用！"));
    QStringList sets;
    for (const QString& column : kReaderColumns) sets << column + QStringLiteral("=?");
    QVariantList binds = values;
    binds << oldCard;
    if (db.execute(QStringLiteral("update reader set ") + sets.join(u',') + QStringLiteral(" where dzzh=?"), binds) == 0)
        throw db::DbError(QStringLiteral("读者[") + oldCard + QStringLiteral("]已不在读者库中！"));
    if (newCard != oldCard)
        for (const char* table : {"lt", "fk", "tsxj", "tsyj"})
            db.execute(QStringLiteral("update %1 set dzzh=? where dzzh=?").arg(QLatin1String(table)), {newCard, oldCard});
    tx.commit();
}

}  // namespace folium::circ
