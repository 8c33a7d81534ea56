#pragma once
// Fines and the payment of arrears (table fk, reader.qkje, reader.zt).
//
//   FineLookup: what the fines form shows of a copy, a reader and a loan.
//   chargeFine(db, {...})  records a confirmed fine: one fk row for the new charge,
//                          the reader's arrears = what he owes after paying, card
//                          停用 while that is above zero, 有效 when the fine pays
//                          what he owed (only while the card status is the one
//                          the desk showed)
//   payArrears(db, {...})  settles the reader's oldest charges with what he pays;
//                          arrears lowered, card 停用 while some remain, 有效 at zero
//                          (only while the card status is the one the desk showed);
//                          a reader who owes nothing: nothing written, and said so
//
// Money is settled against the arrears the desk showed (the input's `arrears`): a
// payment, or a charge whose payment reaches beyond the new fine, is refused when
// the reader's arrears stored now differ (another desk charged or took money
// meanwhile), and so is a payment above the arrears; nothing is written and the
// result carries the arrears stored now and arrearsNowMessage(). A charge paid only
// as far as its own fine is never refused: charges at several desks add up.
// A charge or a payment writes the card status only while it is still the one the
// desk showed (db::UpdateAsRead): a status another desk set meanwhile (挂失, 注销,
// 有效 again) stays, the fine or the money is taken all the same, and the result
// says so. A charge made while another fines desk changed the arrears finds the
// 停用 or 有效 that desk left with them, and writes its own over it.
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
    QString status;                // zt as stored ("" when Null)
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
    QString status;             // the card status as looked up
    QDate today;
};

struct ChargeResult {
    bool written = false;
    Money owed;           // reader.qkje afterwards; when refused, as stored now
    bool suspended = false;         // 停用 written by this charge
    bool arrearsChanged = false;    // refused: not the arrears the desk showed
    // Written, but the card status is another desk's since the look-up (a card
    // reported lost or cancelled, or made valid again): it stays as that desk left it.
    std::optional<QString> statusKept;
    // The refusal's arrearsNowMessage, or 读者未找到！ for a reader gone (nothing
    // written then); statusKeptMessage when written with the status kept.
    std::optional<Notice> notice;
};

std::optional<FineRefusal> checkCharge(const ChargeInput& in);
// Throws db::DbError (nothing written) when the database fails.
ChargeResult chargeFine(db::Database& db, const ChargeInput& in);

struct PaymentInput {
    QString card;
    QString dueText, paidText;
    Money arrears;       // as looked up
    QString status;      // the card status as looked up
    QDate today;
};

struct PaymentResult {
    bool written = false;
    Money owed;                     // reader.qkje afterwards, or as stored when refused
    bool arrearsChanged = false;    // refused: not the arrears shown, or paid above them
    // Taken, but the card status is another desk's since the look-up (a card
    // reported lost or cancelled, or made valid again): it stays as that desk left it.
    std::optional<QString> statusKept;
    // "[card]缴款成功!" when something was written, followed by statusKeptMessage
    // when the status stays; noArrearsMessage when the reader owes nothing,
    // arrearsNowMessage when refused; nothing written then.
    std::optional<Notice> notice;
};

std::optional<FineRefusal> checkPayment(const PaymentInput& in);
PaymentResult payArrears(db::Database& db, const PaymentInput& in);
QString noArrearsMessage(const QString& card);
// "读者证状态已被其他工作站改为[status]，本次<what>未改动证状态！" (what: 缴款 or 罚款).
QString statusKeptMessage(const QString& status, const QString& what);
// "读者[card]现欠款[owed]元，本次<what>未记录，请重新缴款！" (what: 缴款 or 罚款).
QString arrearsNowMessage(const QString& card, Money owed, const QString& what);

}  // namespace folium::lending
