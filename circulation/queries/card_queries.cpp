#include "card_queries.h"

#include "like_pattern.h"

#include "db/database.h"
#include "db/dates.h"

#include <QRegularExpression>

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
        loan.price = t.value(r, 2);
        loan.loanDate = db::readDate(t.value(r, 3));
        loan.dueDate = db::readDate(t.value(r, 4));
        loan.overdueDays = loan.dueDate.isValid() ? int(loan.dueDate.daysTo(today)) : 0;
        loans << loan;
    }
    return loans;
}

QString moneyText(const QVariant& value) {
    if (value.isNull()) return QStringLiteral("0.00");
    QString text = value.toString().trimmed();
    bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+')) text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString part = point < 0 ? QString() : text.mid(point + 1);
    if (whole.isEmpty()) whole = QStringLiteral("0");
    // Round half away from zero at the third place.
    qint64 cents = whole.toLongLong() * 100 + (part + QStringLiteral("00")).left(2).toLongLong();
    if (part.size() > 2 && part.at(2) >= u'5') ++cents;
    if (cents == 0) negative = false;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(cents / 100) + u'.' +
           QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

bool isAmount(const QString& text) {
    static const QRegularExpression amount(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return amount.match(text).hasMatch();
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
