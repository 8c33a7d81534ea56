#include "fines.h"

#include "lending_money.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/named_lock.h"

namespace folium::lending {

namespace {

QString text(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); }
QString amountText(const QVariant& v) { return isNullMoney(v) ? QString() : plainMoney(moneyFromDb(v)); }

std::optional<FineRefusal> refuseFine(const char* message, FineField focus) {
    return FineRefusal{Notice{QString::fromUtf8(message), {}}, focus};
}

// The amount boxes' shared checks: paid, then due, then paid not above due.
std::optional<FineRefusal> checkAmounts(const QString& dueText, const QString& paidText) {
    const std::optional<qint64> paid = parseMoney(paidText);
    if (!paid) return refuseFine("缴款金额不能为空！", FineField::Paid);
    const std::optional<qint64> due = parseMoney(dueText);
    if (!due) return refuseFine("应缴金额不能为空！", FineField::Due);
    if (*due < *paid) return refuseFine("缴款金额不能大于应缴金额！", FineField::Paid);
    return std::nullopt;
}

qint64 readerOwes(db::Database& db, const QString& card) {
    return moneyFromDb(db.scalar(QStringLiteral("select qkje from reader where dzzh=?"), {card}));
}

}  // namespace

std::optional<CopyForFine> copyForFine(db::Database& db, const QString& barcode) {
    const db::ResultTable t = db.select(
        QStringLiteral("select a.sm,a.csm,a.zzmc,b.jg,b.tj from sm a,scxx b where b.kzh=a.kzh and b.tmh=?"),
        {barcode.trimmed()});
    if (t.rowCount() == 0) return std::nullopt;
    CopyForFine copy;
    copy.labels << text(t.value(0, 0)) << text(t.value(0, 1)) << text(t.value(0, 2)) << amountText(t.value(0, 3))
                << amountText(t.value(0, 4));
    if (!isNullMoney(t.value(0, 3))) copy.price = moneyFromDb(t.value(0, 3));
    return copy;
}

std::optional<ReaderForFine> readerForFine(db::Database& db, const QString& card) {
    const db::ResultTable t =
        db.select(QStringLiteral("select dzxm,sex,dzdw,qkje,zt from reader where dzzh=?"), {card.trimmed()});
    if (t.rowCount() == 0) return std::nullopt;
    ReaderForFine reader;
    reader.labels << text(t.value(0, 0)) << text(t.value(0, 1)) << text(t.value(0, 2)) << amountText(t.value(0, 3))
                  << text(t.value(0, 4));
    if (!isNullMoney(t.value(0, 3))) reader.arrears = moneyFromDb(t.value(0, 3));
    return reader;
}

std::optional<LoanForFine> loanForFine(db::Database& db, const QString& barcode) {
    const db::ResultTable t =
        db.select(QStringLiteral("select jcrq,yhrq from lt where tmh=? order by jcrq"), {barcode.trimmed()});
    if (t.rowCount() == 0) return std::nullopt;
    return LoanForFine{db::readDate(t.value(0, 0)), db::readDate(t.value(0, 1))};
}

std::optional<FineRefusal> checkCharge(const ChargeInput& in) {
    if (in.barcode.trimmed().isEmpty()) return refuseFine("图书条码号不能为空！", FineField::Barcode);
    if (in.card.trimmed().isEmpty()) return refuseFine("读者证号不能为空！", FineField::Card);
    return checkAmounts(in.dueText, in.paidText);
}

ChargeResult chargeFine(db::Database& db, const ChargeInput& in) {
    ChargeResult result;
    const QString card = in.card.trimmed();
    const qint64 due = parseMoney(in.dueText).value_or(0);
    const qint64 paid = parseMoney(in.paidText).value_or(0);
    // The amount due holds the arrears looked up; the charge is what it adds to them.
    const qint64 charge = due - in.arrears;
    if (charge == 0 && paid == 0) return result;

    db::Transaction tx(db);
    db::lockNamed(db, QStringLiteral("reader.qkje:") + card);
    const qint64 before = readerOwes(db, card);
    const qint64 fromRows = moneyFromDb(db.scalar(QStringLiteral("select sum(qkje) from fk where dzzh=?"), {card}));
    const qint64 after = before + charge - paid;
    // The row carries what the reader owes beyond his other rows, so the rows add up
    // to his arrears: old charges are not counted again, arrears typed by hand once.
    db.execute(QStringLiteral("insert into fk (tmh,dzzh,fklb,fkje,fkrq,qkje,jkrq) values(?,?,?,?,?,?,?)"),
               {in.barcode.trimmed(), card, in.category, moneyToDb(charge), in.today, moneyToDb(after - fromRows),
                in.today});
    db.execute(QStringLiteral("update reader set qkje=? where dzzh=?"), {moneyToDb(after), card});
    if (after > 0) {
        db.execute(QStringLiteral("update reader set zt=? where dzzh=?"), {QStringLiteral("停用"), card});
        result.suspended = true;
    } else if (before > 0) {
        db.execute(QStringLiteral("update reader set zt=? where dzzh=?"), {QStringLiteral("有效"), card});
    }
    tx.commit();
    result.written = true;
    result.owed = after;
    return result;
}

std::optional<FineRefusal> checkPayment(const PaymentInput& in) {
    if (in.card.trimmed().isEmpty()) return refuseFine("读者证号不能为空！", FineField::Card);
    if (auto refusal = checkAmounts(in.dueText, in.paidText)) return refusal;
    if (parseMoney(in.paidText).value_or(0) == 0) return refuseFine("缴款金额错误！", FineField::Paid);
    return std::nullopt;
}

PaymentResult payArrears(db::Database& db, const PaymentInput& in) {
    PaymentResult result;
    const QString card = in.card.trimmed();
    const qint64 paid = parseMoney(in.paidText).value_or(0);
    db::Transaction tx(db);
    db::lockNamed(db, QStringLiteral("reader.qkje:") + card);
    const qint64 owed = readerOwes(db, card);
    result.owed = owed;
    if (owed <= 0 || paid <= 0) return result;

    const db::ResultTable rows =
        db.select(QStringLiteral("select id,qkje from fk where dzzh=? and qkje<>0 order by id"), {card});
    if (paid >= owed) {
        for (int r = 0; r < rows.rowCount(); ++r)
            db.execute(QStringLiteral("update fk set qkje=?,jkrq=? where id=?"),
                       {moneyToDb(0), in.today, rows.value(r, 0)});
        db.execute(QStringLiteral("update reader set qkje=?,zt=? where dzzh=?"),
                   {moneyToDb(0), QStringLiteral("有效"), card});
        result.owed = 0;
    } else {
        // The oldest charges first, each only as far as the payment reaches.
        qint64 left = paid;
        for (int r = 0; r < rows.rowCount() && left > 0; ++r) {
            const qint64 rowOwes = moneyFromDb(rows.value(r, 1));
            if (rowOwes <= 0) continue;
            const qint64 take = std::min(rowOwes, left);
            db.execute(QStringLiteral("update fk set qkje=?,jkrq=? where id=?"),
                       {moneyToDb(rowOwes - take), in.today, rows.value(r, 0)});
            left -= take;
        }
        result.owed = owed - paid;
        db.execute(QStringLiteral("update reader set qkje=?,zt=? where dzzh=?"),
                   {moneyToDb(result.owed), QStringLiteral("停用"), card});
    }
    tx.commit();
    result.written = true;
    result.notice = Notice{QStringLiteral("[") + in.card + QStringLiteral("]缴款成功!"), {}};
    return result;
}

}  // namespace folium::lending
