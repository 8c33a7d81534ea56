#pragma once
// Fines and the payment of arrears (table fk, reader.qkje, reader.zt).
//
//   FineLookup: what the fines form shows of a copy, a reader and a loan.
//   chargeFine(db, {...})  records a confirmed fine: one fk row for the new charge,
//                          the reader's arrears = what he owes after paying, card
//                          停用 while that is above zero
//   payArrears(db, {...})  settles the reader's oldest charges with what he pays;
//                          arrears lowered, card 停用 while some remain, 有效 at zero;
//                          a reader who owes nothing: nothing written, and said so
//
// Both run in one transaction; the checks of the typed amounts come first and
// give the form's messages.

#include "desk_notice.h"

#include "common/money/money.h"

#include <QDate>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::lending {

inline const QString kFineOverdue = QStringLiteral("图书超期");
inline const QString kFineDamage = QStringLiteral("图书损坏");
inline const QString kFineLoss = QStringLiteral("图书丢失");

struct CopyForFine {
    QStringList labels;  // title, series title, author, price, set price (plain amounts)
    std::optional<Money> price;   // jg; nullopt when Null
};
std::optional<CopyForFine> copyForFine(db::Database& db, const QString& barcode);

struct ReaderForFine {
    QStringList labels;            // name, sex, unit, arrears, status
    std::optional<Money> arrears;  // nullopt when Null
};
std::optional<ReaderForFine> readerForFine(db::Database& db, const QString& card);

struct LoanForFine {
    QDate loanDate, dueDate;
};
std::optional<LoanForFine> loanForFine(db::Database& db, const QString& barcode);

// Checks of the typed amounts, in the form's order; nullopt when they pass.
enum class FineField { Barcode, Card, Paid, Due };
struct FineRefusal {
    Notice notice;
    FineField focus;
};

struct ChargeInput {
    QString barcode, card, category;
    QString dueText, paidText;  // the two amount boxes
    Money arrears;              // the reader's arrears as looked up
    QDate today;
};

struct ChargeResult {
    bool written = false;
    Money owed;           // reader.qkje afterwards
    bool suspended = false;
};

std::optional<FineRefusal> checkCharge(const ChargeInput& in);
// Throws db::DbError (nothing written) when the database fails.
ChargeResult chargeFine(db::Database& db, const ChargeInput& in);

struct PaymentInput {
    QString card;
    QString dueText, paidText;
    Money arrears;       // as looked up
    QDate today;
};

struct PaymentResult {
    bool written = false;
    Money owed;
    // "[card]缴款成功!" when something was written; noArrearsMessage when the
    // reader owes nothing, so nothing was written.
    std::optional<Notice> notice;
};

std::optional<FineRefusal> checkPayment(const PaymentInput& in);
PaymentResult payArrears(db::Database& db, const PaymentInput& in);
QString noArrearsMessage(const QString& card);

}  // namespace folium::lending
