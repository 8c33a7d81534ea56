#include "fines.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/guard/named_lock.h"
#include "common/db/row.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/schema/table.h"

namespace folium::lending {

namespace {

QString text(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); }
QString amountText(const QVariant& v) { return v.isNull() ? QString() : plainMoney(db::moneyValue(v)); }

std::optional<FineRefusal> refuseFine(const char* message, FineField focus) {
    return FineRefusal{info(QString::fromUtf8(message)), focus};
}

// The amount boxes' shared checks: paid, then due, then paid not above due.
std::optional<FineRefusal> checkAmounts(const QString& dueText, const QString& paidText) {
    const std::optional<Money> paid = Money::parse(paidText);
    if (!paid) return refuseFine("缴款金额不能为空！", FineField::Paid);
    const std::optional<Money> due = Money::parse(dueText);
    if (!due) return refuseFine("应缴金额不能为空！", FineField::Due);
    if (*due < *paid) return refuseFine("缴款金额不能大于应缴金额！", FineField::Paid);
    return std::nullopt;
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
    if (!t.value(0, 3).isNull()) copy.price = db::moneyValue(t.value(0, 3));
    return copy;
}

std::optional<ReaderForFine> readerForFine(db::Database& db, const QString& card) {
    const db::ResultTable t =
        db.select(QStringLiteral("select dzxm,sex,dzdw,qkje,zt from reader where dzzh=?"), {card.trimmed()});
    if (t.rowCount() == 0) return std::nullopt;
    ReaderForFine reader;
    reader.labels << text(t.value(0, 0)) << text(t.value(0, 1)) << text(t.value(0, 2)) << amountText(t.value(0, 3))
                  << text(t.value(0, 4));
    if (!t.value(0, 3).isNull()) reader.arrears = db::moneyValue(t.value(0, 3));
    reader.status = text(t.value(0, 4));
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
    const Money due = Money::parse(in.dueText).value_or(Money());
    const Money paid = Money::parse(in.paidText).value_or(Money());
    // The amount due holds the arrears looked up; the charge is what it adds to them.
    const Money charge = due - in.arrears;
    if (charge.isZero() && paid.isZero()) return result;

    db::Transaction tx(db);
    db::lockNamed(db, QStringLiteral("reader.qkje:") + card);
    // His row locked as it is read: a status saved at another desk meanwhile is
    // waited for and seen, and none comes before the charge's own write. A reader
    // deleted since the desk looked him up takes that lock too: a fine for nobody
    // would be a debt no one can collect.
    const db::ResultTable reader =
        db.select(QStringLiteral("select qkje,zt from reader where dzzh=?") + db.dialect().forUpdate(), {card});
    if (reader.rowCount() == 0) {
        result.notice = info(QStringLiteral("读者未找到！"));
        return result;
    }
    const Money before = db::moneyValue(reader.value(0, 0));
    // A charge alone adds to whatever is owed now, so that charges made at once add
    // up. What is paid beyond the charge (or an amount due typed below the arrears)
    // takes off the arrears the desk showed: only while they are still stored.
    if (paid > charge && before != in.arrears) {
        result.owed = before;
        result.arrearsChanged = true;
        result.notice = info(arrearsNowMessage(in.card, before, QStringLiteral("罚款")));
        return result;
    }
    const Money fromRows = db::moneyValue(db.scalar(QStringLiteral("select sum(qkje) from fk where dzzh=?"), {card}));
    const Money after = before + charge - paid;
    // The row carries what the reader owes beyond his other rows, so the rows add up
    // to his arrears: old charges are not counted again, arrears typed by hand once.
    db.execute(QStringLiteral("insert into fk (tmh,dzzh,fklb,fkje,fkrq,qkje,jkrq) values(?,?,?,?,?,?,?)"),
               {in.barcode.trimmed(), card, in.category, charge.toDbValue(), in.today, (after - fromRows).toDbValue(),
                in.today});
    db.execute(QStringLiteral("update reader set qkje=? where dzzh=?"), {after.toDbValue(), card});
    // The card is suspended while he owes, valid again once a fine pays what he owed;
    // only while its status is the one the desk showed: a card reported lost or
    // cancelled meanwhile, or made valid again, stays as the other desk left it.
    // Arrears changed meanwhile were another fines desk's charge or payment, and
    // the 停用 or 有效 it left followed them: this charge's status follows them now.
    if (after > Money() || before > Money()) {
        const QString status = after > Money() ? QStringLiteral("停用") : QStringLiteral("有效");
        const QVariant stored = reader.value(0, 1);
        const bool asShown = db::sameAsRead(stored, in.status, db::ColumnType::Text);
        const bool finesDesks = before != in.arrears &&
                                (text(stored) == QStringLiteral("停用") || text(stored) == QStringLiteral("有效"));
        if (asShown || finesDesks) {
            db::UpdateAsRead(QStringLiteral("reader"), {QStringLiteral("dzzh")}, {card})
                .set(QStringLiteral("zt"), asShown ? QVariant(in.status) : stored, status)
                .run(db);
            result.suspended = after > Money();
        } else {
            result.statusKept = text(stored);
            result.notice = info(statusKeptMessage(text(stored), QStringLiteral("罚款")));
        }
    }
    tx.commit();
    result.written = true;
    result.owed = after;
    return result;
}

std::optional<FineRefusal> checkPayment(const PaymentInput& in) {
    if (in.card.trimmed().isEmpty()) return refuseFine("读者证号不能为空！", FineField::Card);
    if (auto refusal = checkAmounts(in.dueText, in.paidText)) return refusal;
    if (Money::parse(in.paidText).value_or(Money()).isZero()) return refuseFine("缴款金额错误！", FineField::Paid);
    return std::nullopt;
}

QString noArrearsMessage(const QString& card) {
    return QStringLiteral("读者[") + card + QStringLiteral("]没有欠款，本次缴款未记录！");
}

QString arrearsNowMessage(const QString& card, Money owed, const QString& what) {
    return QStringLiteral("读者[") + card + QStringLiteral("]现欠款[") + plainMoney(owed) + QStringLiteral("]元，本次") +
           what + QStringLiteral("未记录，请重新缴款！");
}

QString statusKeptMessage(const QString& status, const QString& what) {
    return QStringLiteral("读者证状态已被其他工作站改为[") + status + QStringLiteral("]，本次") + what +
           QStringLiteral("未改动证状态！");
}

PaymentResult payArrears(db::Database& db, const PaymentInput& in) {
    PaymentResult result;
    const QString card = in.card.trimmed();
    const Money paid = Money::parse(in.paidText).value_or(Money());
    db::Transaction tx(db);
    db::lockNamed(db, QStringLiteral("reader.qkje:") + card);
    // His row locked as it is read: a status saved at another desk meanwhile is
    // waited for and seen, and none comes before the payment's own write.
    const db::ResultTable reader =
        db.select(QStringLiteral("select qkje,zt from reader where dzzh=?") + db.dialect().forUpdate(), {card});
    const Money owed = reader.rowCount() == 1 ? db::moneyValue(reader.value(0, 0)) : Money();
    result.owed = owed;
    if (owed <= Money()) {
        // The operator may be holding money: say that none of it was taken.
        result.notice = plain(noArrearsMessage(in.card));
        return result;
    }
    if (paid <= Money()) return result;
    // Settled only against the arrears the desk showed, and never below nothing.
    if (owed != in.arrears || paid > owed) {
        result.arrearsChanged = true;
        result.notice = info(arrearsNowMessage(in.card, owed, QStringLiteral("缴款")));
        return result;
    }

    const db::ResultTable rows =
        db.select(QStringLiteral("select id,qkje from fk where dzzh=? and qkje<>0 order by id"), {card});
    if (paid == owed) {
        for (int r = 0; r < rows.rowCount(); ++r)
            db.execute(QStringLiteral("update fk set qkje=?,jkrq=? where id=?"),
                       {Money().toDbValue(), in.today, rows.value(r, 0)});
        result.owed = Money();
    } else {
        // The oldest charges first, each only as far as the payment reaches.
        Money left = paid;
        for (int r = 0; r < rows.rowCount() && left > Money(); ++r) {
            const Money rowOwes = db::moneyValue(rows.value(r, 1));
            if (rowOwes <= Money()) continue;
            const Money take = std::min(rowOwes, left);
            db.execute(QStringLiteral("update fk set qkje=?,jkrq=? where id=?"),
                       {(rowOwes - take).toDbValue(), in.today, rows.value(r, 0)});
            left -= take;
        }
        result.owed = owed - paid;
    }
    // The money is taken against the arrears shown; the status follows it only while
    // it is the one the desk showed: a card reported lost or cancelled meanwhile, or
    // made valid again, stays as the other desk left it.
    db::UpdateAsRead arrears(QStringLiteral("reader"), {QStringLiteral("dzzh")}, {card});
    arrears.set(QStringLiteral("qkje"), owed.toDbValue(), result.owed.toDbValue());
    const QVariant status = reader.value(0, 1);
    if (db::sameAsRead(status, in.status, db::ColumnType::Text))
        arrears.set(QStringLiteral("zt"), in.status,
                    result.owed > Money() ? QStringLiteral("停用") : QStringLiteral("有效"));
    else
        result.statusKept = text(status);
    arrears.run(db);
    tx.commit();
    result.written = true;
    QString done = QStringLiteral("[") + in.card + QStringLiteral("]缴款成功!");
    if (result.statusKept) done += statusKeptMessage(*result.statusKept, QStringLiteral("缴款"));
    result.notice = info(done);
    return result;
}

}  // namespace folium::lending
