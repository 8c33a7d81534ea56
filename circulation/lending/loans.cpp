#include "loans.h"

#include "routines.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/guard/guarded_write.h"
#include "common/db/rows/loan_duplicates.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/guard/taken_rows.h"
#include "common/db/row.h"

#include <algorithm>

namespace folium::lending {

namespace {

Notice refusal(const QString& text, const QString& title = kInputTitle) { return info(text, title); }

QString copyFieldText(const QVariant& v, int field) {
    if (v.isNull() || !v.isValid()) return {};
    if (field == 7 || field == 8) return db::moneyValue(v).toString();
    return v.toString();
}

// The loan row and the status, written together with the removal of the
// borrower's own reservation of the copy; the status changes only from `from`.
LoanResult writeLoan(db::Database& db, const QString& barcode, const QString& card, const LendingRules& rules,
                     const QDate& today, const QString& from) {
    // The reader's loans are counted and added to by one desk at a time; the copy's
    // lock keeps a return of the copy waiting until the loan is committed (the
    // reader's lock first, as every desk takes them).
    db::lockNamed(db, QStringList{QStringLiteral("lt.dzzh:") + card, db::copyLoansLock(barcode)});
    // The status changes only while the reader is there (another workstation may
    // have deleted him since the desk looked him up) and holds fewer loans than his
    // limit: the checks in one statement, the loan row and the reservation with it
    // (one round trip on PostgreSQL); which check failed is asked only when one did.
    db::GuardedWrite write(
        QStringLiteral("update scxx set zt=? where tmh=? and zt=? and (select count(*) from lt where dzzh=?)<? "
                       "and exists (select 1 from reader where dzzh=?)"),
        {kOnLoan, barcode, from, card, int(rules.maxLoans), card});
    write.insert(QStringLiteral("lt"), {QStringLiteral("tmh"), QStringLiteral("dzzh"), QStringLiteral("jcrq"), QStringLiteral("yhrq")},
                 {barcode, card, today, today.addDays(rules.loanDays)});
    write.remove(QStringLiteral("tsyj"), QStringLiteral("dzzh=? and tmh=?"), {card, barcode});
    const auto noReader = [] { return LoanResult{LoanOutcome::NoReader, refusal(QStringLiteral("您输入的读者不存在，请重新输入！"))}; };
    bool written = false;
    try {
        written = write.run(db);
    } catch (const db::DbError& e) {
        // The loan names the reader: one gone by the time it is written is refused by
        // the database (the caller's transaction is rolled back).
        if (db::isReferenceRefusal(e)) return noReader();
        throw;
    }
    if (!written) {
        if (db.select(QStringLiteral("select dzzh from reader where dzzh=?"), {card}).rowCount() == 0) return noReader();
        const int held = db.scalar(QStringLiteral("select count(*) from lt where dzzh=?"), {card}).toInt();
        if (held >= rules.maxLoans) return {LoanOutcome::QuotaFull, std::nullopt};
        return {LoanOutcome::NotAvailable, refusal(QStringLiteral("您选择的图书已[借出]！"))};
    }
    return {LoanOutcome::Lent, std::nullopt};
}

}  // namespace

Notice unregisteredCopyNotice() {
    return info(QStringLiteral("您输入的号码在系统中未登记，与该号码关联的图书没有入库!"));
}

std::optional<CopyInfo> lookupCopy(db::Database& db, const QString& barcode) {
    // sel_tsxx's fields and the copy's loan dates, read together.
    const db::ResultTable t = copyAndLoan(db, barcode);
    if (t.rowCount() == 0) return std::nullopt;
    CopyInfo info;
    for (int i = 0; i < 9; ++i) info.labels << copyFieldText(t.value(0, i), i);
    info.barcode = t.value(0, 4).toString();
    info.status = t.value(0, QStringLiteral("zt")).toString();
    info.loanDate = t.value(0, 10).toDate();
    info.dueDate = t.value(0, 11).toDate();
    return info;
}

CopyDecision decideCopy(const QString& status, Operation operation, const QString& barcode) {
    const bool lending = operation == Operation::Lend;
    if (status == QStringLiteral("损坏") || status == QStringLiteral("不外借"))
        return {CopyAction::Refuse, refusal(QStringLiteral("您选择的图书已登记为[") + status +
                                            QStringLiteral("]，暂时不能流通，请重新输入！"))};
    if (status == QStringLiteral("丢失"))
        return {CopyAction::Refuse, refusal(QStringLiteral("您选择的图书已登记为[丢失]！"))};
    if (status == kOnLoan)
        return lending ? CopyDecision{CopyAction::Refuse, refusal(QStringLiteral("您选择的图书已[借出]！"))}
                       : CopyDecision{CopyAction::ReturnOrRenew, std::nullopt};
    if (status == kOnShelf || status == kReserved) {
        if (!lending) return {CopyAction::Refuse, refusal(QStringLiteral("您选择的图书未[借出]！"))};
        return {status == kOnShelf ? CopyAction::Lend : CopyAction::LendReserved, std::nullopt};
    }
    return {CopyAction::Refuse,
            info(QStringLiteral("图书[") + barcode + QStringLiteral("]当前状态为[") + status +
                     QStringLiteral("]，如果需要流通请先将状态调整为[馆藏]！"))};
}

LoanResult lendCopy(db::Database& db, const QString& barcode, const QString& card, const LendingRules& rules,
                    const QDate& today) {
    if (barcode.isEmpty() || card.isEmpty())
        return {LoanOutcome::NoReader, refusal(QStringLiteral("请先输入读者证号才能借书！"))};
    db::Transaction tx(db);
    LoanResult result = writeLoan(db, barcode, card, rules, today, kOnShelf);
    if (!result.lent()) return result;
    tx.commit();
    return result;
}

LoanResult lendReservedCopy(db::Database& db, const QString& barcode, const QString& card, const LendingRules& rules,
                            const QDate& today) {
    if (barcode.isEmpty() || card.isEmpty())
        return {LoanOutcome::NoReader, refusal(QStringLiteral("请先输入读者证号才能借书！"))};
    db::Transaction tx(db);
    const db::ResultTable first = db.select(QStringLiteral("select dzzh from tsyj where tmh=? order by id"), {barcode});
    if (first.rowCount() == 0)
        return {LoanOutcome::NoReserver,
                refusal(QStringLiteral("您选择的图书已登记为[预借]，但找不到预借读者信息，请与管理员联系！"))};
    const QString reserver = first.value(0, 0).toString();
    if (reserver != card)
        return {LoanOutcome::ReservedByOther,
                refusal(QStringLiteral("您选择的图书已被[") + reserver + QStringLiteral("][预借]！"))};
    // The reservation is fulfilled with the loan: it no longer counts against his
    // quota nor names him when the copy comes back.
    LoanResult result = writeLoan(db, barcode, card, rules, today, kReserved);
    if (!result.lent()) return result;
    tx.commit();
    return result;
}

bool hasLoanRow(db::Database& db, const QString& barcode) {
    return db.scalar(QStringLiteral("select count(*) from lt where tmh=?"), {barcode}).toInt() > 0;
}

ReturnResult returnCopy(db::Database& db, const QString& barcode, const QDate& today, ReturnCondition condition) {
    ReturnResult result;
    if (barcode.isEmpty()) return result;
    db::Transaction tx(db);
    // Two desks returning the copy at the same moment: the second waits and finds
    // no loan row left, so one history row is written, not two. A desk lending the
    // copy holds this lock until its loan is committed: the loan rows read below are
    // all there are.
    db::lockNamed(db, db::copyLoansLock(barcode));
    static const char* const statuses[] = {"馆藏", "损坏", "丢失"};
    // The status, and the loan rows taken out in the order of their loan dates, each
    // with its history row: one statement on PostgreSQL. With them the count of the
    // copy's renewal counters: those are only made by a renewal, under the copy's lock
    // held here, so none counted is none to delete. (Counted and deleted by the copy
    // alone: a counter whose card number is changed at this moment goes too.)
    db::TakenRows taken(QStringLiteral("lt"), QStringLiteral("tmh=?"), {barcode},
                        {{QStringLiteral("dzzh"), {}},
                         {QStringLiteral("jcrq"), {}},
                         {QStringLiteral("counters"), QStringLiteral("(select count(*) from tsxj where tsxj.tmh=lt.tmh)")}},
                        {QStringLiteral("jcrq")});
    taken.alsoUpdate(QStringLiteral("update scxx set zt=? where tmh=?"), {QString::fromUtf8(statuses[int(condition)]), barcode});
    taken.insertEach(QStringLiteral("ltjl"),
                     {QStringLiteral("tmh"), QStringLiteral("dzzh"), QStringLiteral("jsrq"), QStringLiteral("hsrq")},
                     {QVariant(barcode), db::TakenRows::column(QStringLiteral("dzzh")),
                      db::TakenRows::column(QStringLiteral("jcrq")), QVariant(today)});
    const db::ResultTable loans = taken.run(db);
    bool counters = false;
    for (int r = 0; r < loans.rowCount(); ++r) {
        if (r == 0) result.borrower = loans.value(r, 0).toString();
        counters = counters || loans.value(r, 2).toInt() > 0;
        ++result.historyRows;
    }
    // With its loans gone every counter of the copy counts nothing: the borrower's, and
    // one an older version left naming a reader no longer there.
    if (counters) db.execute(QStringLiteral("delete from tsxj where tmh=?"), {barcode});
    result.hadLoan = loans.rowCount() > 0;
    tx.commit();
    return result;
}

QString firstReserverName(db::Database& db, const QString& barcode) {
    const db::ResultTable t = db.select(
        QStringLiteral("select a.dzxm from reader a,tsyj b where a.dzzh=b.dzzh and b.tmh=? order by b.id"), {barcode});
    return t.rowCount() > 0 ? t.value(0, 0).toString() : QString();
}

Notice reservedReturnNotice(const QString& name) {
    return info(QStringLiteral("此书已被读者[") + name + QStringLiteral("][预约]，请妥善处理!"));
}

Notice notOnLoanNotice(db::Database& db, const QString& barcode, const QString& borrower) {
    const db::ResultTable now = db.select(QStringLiteral("select dzzh from lt where tmh=? order by jcrq"), {barcode});
    const QString head = QStringLiteral("续借没有完成：图书[") + barcode + QStringLiteral("]已不在读者证[") + borrower +
                         QStringLiteral("]名下");
    if (now.rowCount() == 0) return info(head + QStringLiteral("，该书已经归还。"));
    return info(head + QStringLiteral("，现借阅该书的读者证为[") + now.value(0, 0).toString() +
                QStringLiteral("]（读者证号已被更改），请重新输入读者证后再续借！"));
}

RenewResult renewCopy(db::Database& db, const QString& barcode, const QString& borrower, const LendingRules& rules,
                      const QDate& today) {
    RenewResult result;
    if (barcode.isEmpty() || borrower.isEmpty()) return result;
    db::Transaction tx(db);
    // The same lock as a return: the loan read here is not returned meanwhile; the
    // borrower's first, as a loan takes them: a new card number given to him meanwhile
    // is in before his loan is looked for under the number the desk shows.
    db::lockNamed(db, QStringList{QStringLiteral("lt.dzzh:") + borrower, db::copyLoansLock(barcode)});
    const int held = db.scalar(QStringLiteral("select count(*) from lt where tmh=? and dzzh=?"), {barcode, borrower}).toInt();
    if (held == 0) {
        result.outcome = RenewOutcome::NotOnLoan;
        result.notice = notOnLoanNotice(db, barcode, borrower);
        return result;
    }
    const db::ResultTable counter =
        db.select(QStringLiteral("select cnt from tsxj where tmh=? and dzzh=?"), {barcode, borrower});
    if (counter.rowCount() == 0) {
        db.execute(QStringLiteral("insert into tsxj (dzzh,tmh,cnt) values(?,?,?)"), {borrower, barcode, 1});
        result.count = 1;
    } else {
        const int count = counter.value(0, 0).toInt();
        if (count >= rules.maxRenewals) {
            result.outcome = RenewOutcome::LimitReached;
            result.count = count;
            result.notice = info(QStringLiteral("对不起，本书已超过续借次数；请归还后再借!"));
            return result;
        }
        // Only from the count read: a second desk counting at the same moment changes nothing.
        if (db.execute(QStringLiteral("update tsxj set cnt=? where tmh=? and dzzh=? and cnt=?"),
                       {count + 1, barcode, borrower, count}) == 0)
            throw db::DbError(QStringLiteral("续借计数已被其他工作站修改"));
        result.count = count + 1;
    }
    db.execute(QStringLiteral("delete from lt where tmh=?"), {barcode});
    db.execute(QStringLiteral("insert into lt (tmh,dzzh,jcrq,yhrq) values(?,?,?,?)"),
               {barcode, borrower, today, today.addDays(rules.loanDays)});
    db.execute(QStringLiteral("update scxx set zt=? where tmh=?"), {kOnLoan, barcode});
    tx.commit();
    result.outcome = RenewOutcome::Renewed;
    return result;
}

}  // namespace folium::lending
