#pragma once
// The copy side of a desk: what a scanned barcode is, what may be done with it,
// and the loan, the return and the renewal, each in one transaction (the loan
// row, the copy's status, the renewal counter, the reservation and the history
// row change together or not at all).
//
//   std::optional<CopyInfo> copy = lookupCopy(db, barcode);     // nullopt: not registered
//   CopyDecision d = decideCopy(copy->status, Operation::Lend, barcode);
//   LoanResult r = lendCopy(db, barcode, card, rules, today);   // 馆藏 -> 借出
//   ReturnResult back = returnCopy(db, barcode, today);         // lt row -> ltjl row, 馆藏
//   RenewResult again = renewCopy(db, barcode, borrower, rules, today);
//
// Two desks lending one copy at the same moment: the status changes only from
// the status the desk saw, so exactly one of them lends it.

#include "desk_notice.h"
#include "lending_rules.h"

#include <QDate>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::lending {

enum class Operation { Lend = 0, Return = 1, Renew = 2 };

inline const QString kOnShelf = QStringLiteral("馆藏");
inline const QString kOnLoan = QStringLiteral("借出");
inline const QString kReserved = QStringLiteral("预借");

struct CopyInfo {
    QString barcode;
    QStringList labels;  // sel_tsxx fields 0-8 as text (prices with two places)
    QString status;      // zt as stored
    QDate loanDate, dueDate;  // of its loan row, when there is one
};

// sel_tsxx and the dates of the copy's loan row; nullopt when no copy has the barcode.
std::optional<CopyInfo> lookupCopy(db::Database& db, const QString& barcode);
// "您输入的号码在系统中未登记，与该号码关联的图书没有入库!"
Notice unregisteredCopyNotice();
// A loan row names the barcode. A barcode no copy has may still have one, left by an
// older version after its copy went: the desk returns it (returnCopy()) like any loan.
bool hasLoanRow(db::Database& db, const QString& barcode);

enum class CopyAction { Refuse, Lend, LendReserved, ReturnOrRenew };

struct CopyDecision {
    CopyAction action = CopyAction::Refuse;
    std::optional<Notice> refusal;
};

CopyDecision decideCopy(const QString& status, Operation operation, const QString& barcode);

enum class LoanOutcome { Lent, NoReader, NotAvailable, QuotaFull, NoReserver, ReservedByOther };

struct LoanResult {
    LoanOutcome outcome = LoanOutcome::NoReader;
    std::optional<Notice> notice;  // the refusal's message (none for QuotaFull)
    bool lent() const { return outcome == LoanOutcome::Lent; }
};

// A copy on the shelf: the loan row (today, today + loan days), 借出, and the
// borrower's own reservation of it removed. Refused when the card is empty, when
// the copy is no longer 馆藏, or when the reader already holds his limit.
LoanResult lendCopy(db::Database& db, const QString& barcode, const QString& card, const LendingRules& rules,
                    const QDate& today);
// A copy held for a reservation: lent only to the first reserver, whose
// reservation of it goes with the loan.
LoanResult lendReservedCopy(db::Database& db, const QString& barcode, const QString& card, const LendingRules& rules,
                            const QDate& today);

enum class ReturnCondition { Shelf = 0, Damaged = 1, Lost = 2 };

struct ReturnResult {
    bool hadLoan = false;
    QString borrower;
    int historyRows = 0;
};

// Deletes the loan row and the copy's renewal counters, writes the history
// row (loan date, return date) and sets the status (also when no loan row was
// left: a copy marked 借出 without a loan is put right).
ReturnResult returnCopy(db::Database& db, const QString& barcode, const QDate& today,
                        ReturnCondition condition = ReturnCondition::Shelf);

// Name of the earliest reservation's reader; empty when nobody reserved it.
QString firstReserverName(db::Database& db, const QString& barcode);
// "此书已被读者[name][预约]，请妥善处理!"
Notice reservedReturnNotice(const QString& name);

enum class RenewOutcome { Renewed, LimitReached, NoBorrower, NotOnLoan };

struct RenewResult {
    RenewOutcome outcome = RenewOutcome::NoBorrower;
    std::optional<Notice> notice;
    int count = 0;  // the counter after the renewal
    bool renewed() const { return outcome == RenewOutcome::Renewed; }
};

// Counts the renewal (the first always passes; then while the count is below
// the type's limit) and replaces the loan row by one from today. Refused and
// nothing changed when the borrower is empty or no longer holds the copy (the
// notice of notOnLoanNotice()).
// Why a renewal for `borrower` found no loan of the copy under his card: the copy
// has come back ("续借没有完成：图书[B]已不在读者证[C]名下，该书已经归还。"), or its
// loan is under another card, his new one given meanwhile ("…名下，现借阅该书的读者证
// 为[N]（读者证号已被更改），请重新输入读者证后再续借！").
Notice notOnLoanNotice(db::Database& db, const QString& barcode, const QString& borrower);

RenewResult renewCopy(db::Database& db, const QString& barcode, const QString& borrower, const LendingRules& rules,
                      const QDate& today);

}  // namespace folium::lending
