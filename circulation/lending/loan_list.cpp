/*
 * Builds the desks' overdue messages, examines one copy's loan before it is returned or renewed,
 * and lists a reader's loans with the due and loan-limit checks. examineCopyLoan reads the lt row
 * joined to reader, prices it with the borrower's type rates or the caller's, and uses
 * overdueFine. listLoans calls the sel_list procedure, then refuses the reader at the first loan
 * due today or earlier, or at the loan limit, by setting dropReader. DeskKind decides whether a
 * rate of zero or less yields the short message without a fine.
 */
#include "loan_list.h"

#include "lending_money.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/guard/procedures.h"

namespace folium::lending {

namespace {

QString shortOverdueMessage(const QString& barcode, int days) {
    return QStringLiteral("图书[") + barcode + QStringLiteral("]超期[") + QString::number(days) + QStringLiteral("]天!");
}

}  // namespace

QString overdueMessage(const QString& barcode, int days, Money rate, Money fine, DeskKind desk) {
    // Only the one-box desk drops the rate and fine; the two-box desk prints both even when the
    // fine is 0.00.
    if (desk == DeskKind::OneBox && rate <= Money()) return shortOverdueMessage(barcode, days);
    return QStringLiteral("图书[") + barcode + QStringLiteral("]超期[") + QString::number(days) +
           QStringLiteral("]天，按每天[") + plainMoney(rate) + QStringLiteral("]元计算，读者应处以[") +
           plainMoney(fine) + QStringLiteral("]元罚款!");
}

CopyLoan examineCopyLoan(db::Database& db, const QString& barcode, const QDate& today, const FineRates& ratesInUse,
                         DeskKind desk) {
    CopyLoan loan;
    loan.barcode = barcode;
    const db::ResultTable t = db.select(
        QStringLiteral("select c.tmh,c.dzzh,c.jcrq,c.yhrq,r.dzlx,r.dzzh from lt c left join reader r on r.dzzh=c.dzzh "
                       "where c.tmh=? order by c.jcrq"),
        {barcode});
    if (t.rowCount() == 0) {
        loan.notice = info(QStringLiteral("图书条码号可能有误，请检查！"));
        return loan;
    }
    loan.found = true;
    // With several loan rows for the barcode, the earliest by loan date is used, and the barcode
    // is taken back as stored.
    loan.barcode = t.value(0, 0).toString();
    loan.borrower = t.value(0, 1).toString();
    // The left join leaves r.dzzh (column 5) null when no reader has the card; an empty card is
    // never counted as gone.
    loan.borrowerGone = !loan.borrower.isEmpty() && t.value(0, 5).isNull();
    loan.loanDate = db::readDate(t.value(0, 2));
    loan.dueDate = db::readDate(t.value(0, 3));
    // When the type has no para row, or the reader is gone and the type is null, the caller's
    // rates are used.
    loan.rates = readFineRates(db, t.value(0, 4).toString()).value_or(ratesInUse);
    // An invalid due date makes the loan neither overdue nor due today.
    if (loan.dueDate.isValid() && loan.dueDate < today) {
        loan.overdue = true;
        // A due date three days before today gives 3; at 0.50 a day the fine is 1.50.
        loan.overdueDays = int(loan.dueDate.daysTo(today));
        loan.fine = overdueFine(loan.overdueDays, loan.rates.overdue);
        loan.notice = info(overdueMessage(loan.barcode, loan.overdueDays, loan.rates.overdue, loan.fine, desk));
        // No fine is charged to a reader who is no longer there.
        loan.openFines = !loan.borrowerGone && (desk == DeskKind::TwoBox || loan.rates.overdue > Money());
    } else if (loan.dueDate == today) {
        loan.dueToday = true;
    }
    return loan;
}

Notice goneBorrowerNotice(const QString& barcode, const QString& borrower) {
    return info(QStringLiteral("图书[") + barcode + QStringLiteral("]的借阅读者[") + borrower +
                QStringLiteral("]已不存在，不能续借，请选择[还书]归还该书！"));
}

LoanList listLoans(db::Database& db, const QString& number, ListBy by, const QDate& today, const ListChecks& checks) {
    LoanList list;
    list.rows = db::ProcedureRegistry::instance().call(
        db, QStringLiteral("sel_list"),
        {{QStringLiteral("srhm"), number},
         {QStringLiteral("flag"), by == ListBy::Card ? QStringLiteral("1") : QStringLiteral("0")}});
    const int count = list.rows.rowCount();
    // dueSeen skips the whole scan, so a returned overdue copy does not refuse the reader again.
    if (count > 0 && !checks.dueSeen) {
        for (int r = 0; r < count; ++r) {
            const QDate due = db::readDate(list.rows.value(r, QStringLiteral("yhrq")));
            // The first row due today or earlier decides the message and ends the scan; later rows
            // are not looked at.
            if (!due.isValid() || due > today) continue;
            const QString title = list.rows.value(r, QStringLiteral("sm")).toString();
            // This fine uses checks.overdueRate, not the borrower's type rates, and the two-box
            // message names the title rather than the barcode.
            if (due < today && checks.desk == DeskKind::OneBox && checks.overdueRate <= Money()) {
                list.notice = info(shortOverdueMessage(list.rows.value(r, QStringLiteral("tmh")).toString(),
                                                       int(due.daysTo(today))));
            } else if (due < today) {
                const int days = int(due.daysTo(today));
                const Money fine = overdueFine(days, checks.overdueRate);
                list.notice = info(QStringLiteral("图书《") + title + QStringLiteral("》超期[") + QString::number(days) +
                                       QStringLiteral("]天，按每天[") + plainMoney(checks.overdueRate) +
                                       QStringLiteral("]元计算，读者应处以[") + plainMoney(fine) +
                                       QStringLiteral("]元罚款；超期图书归还前读者不能借书！"));
            } else {
                list.notice = info(QStringLiteral("图书《") + title +
                                       QStringLiteral("》已到期，请将到期图书归还后才能继续借书!"));
            }
            list.status = QStringLiteral("图书超期!");
            list.dropReader = true;
            // The card comes from the row that tripped the check.
            list.card = list.rows.value(r, QStringLiteral("dzzh")).toString();
            return list;
        }
    }
    // With maxLoans 5 and 5 rows the list is full; the default maxLoans 0 refuses any non-empty
    // list unless quotaPause is set.
    if (count > 0 && !checks.quotaPause && count >= checks.maxLoans) {
        list.status = QStringLiteral("借书量已满!");
        list.dropReader = true;
        return list;
    }
    // An empty list leaves card empty.
    if (count > 0) list.card = list.rows.value(0, QStringLiteral("dzzh")).toString();
    return list;
}

}  // namespace folium::lending
