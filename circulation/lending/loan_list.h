#pragma once
// The reader's loan list at the desk and its last two checks (a loan due today
// or overdue, the loan limit), and the look at a copy's loan before it is
// returned or renewed.
//
//   CopyLoan loan = examineCopyLoan(db, barcode, today, ratesInUse);
//   if (!loan.found) show loan.notice;                        // not on loan
//   if (loan.overdue) show loan.notice, then the fines form;  // priced with the borrower's rates
//   LoanList list = listLoans(db, card, ListBy::Card, today, {...});

#include "desk_notice.h"
#include "lending_rules.h"

#include "common/db/result_table.h"

#include <QDate>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::lending {

// Where the two desks' descriptions differ: the one-box desk reports an overdue
// copy at a rate of 0 or less without a fine ("图书[b]超期[d]天!") and opens no
// fines form; the two-box desk always prices it and opens the form.
enum class DeskKind { TwoBox, OneBox };

struct CopyLoan {
    bool found = false;
    QString barcode;
    QString borrower;        // lt.dzzh
    bool borrowerGone = false;  // no reader has that card (a loan an older version left)
    QDate loanDate, dueDate;
    bool overdue = false;    // due before today
    bool openFines = false;  // announce the fine and open the fines form
    bool dueToday = false;
    int overdueDays = 0;
    Money fine;
    FineRates rates;         // the borrower's type's rates (those in use when his type has none)
    std::optional<Notice> notice;
};

// The copy's loan row; overdue days and fine with the borrower's own rates.
// A loan whose borrower is no longer a reader can only be returned: renewing it
// is refused with goneBorrowerNotice().
CopyLoan examineCopyLoan(db::Database& db, const QString& barcode, const QDate& today, const FineRates& ratesInUse,
                         DeskKind desk = DeskKind::TwoBox);

// "图书[B]的借阅读者[C]已不存在，不能续借，请选择[还书]归还该书！"
Notice goneBorrowerNotice(const QString& barcode, const QString& borrower);

enum class ListBy { Card, Barcode };

struct ListChecks {
    Money overdueRate;        // money per day, for the due scan's message
    bool dueSeen = false;     // the copy being returned was due or overdue: no due scan
    bool quotaPause = false;  // return or renewal: no loan-limit test
    qint16 maxLoans = 0;
    DeskKind desk = DeskKind::TwoBox;
};

struct LoanList {
    db::ResultTable rows;            // sel_list's twelve fields
    std::optional<Notice> notice;    // the due scan's message
    QString status;                  // "图书超期!", "借书量已满!" or empty
    bool dropReader = false;         // the reader may not borrow now: end his turn
    QString card;                    // the borrower the list belongs to; empty when refused for the limit
};

LoanList listLoans(db::Database& db, const QString& number, ListBy by, const QDate& today, const ListChecks& checks);

// "图书[b]超期[d]天，按每天[r]元计算，读者应处以[f]元罚款!" (or "图书[b]超期[d]天!"
// on the one-box desk at a rate of 0 or less)
QString overdueMessage(const QString& barcode, int days, Money rate, Money fine, DeskKind desk = DeskKind::TwoBox);

}  // namespace folium::lending
