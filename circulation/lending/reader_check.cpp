/*
 * Checks whether a reader may be served at the desk. showReader() and identifyReader() both read
 * the reader's row, joined with the first rule row of the reader's type, through readerAndType().
 * checkReaderRow() then fills the display panel and applies the arrears, expiry, fine-rate and
 * rule checks in turn, and the first failure sets the verdict and appends a notice through
 * refuseReader(). identifyReader() trims the number and refuses an unregistered one from that same
 * row, and it adds the card-status checks only once the shared checks have accepted the reader.
 * The ReaderCheck travels by value, so each step builds on the copy the previous one returned.
 */
#include "reader_check.h"

#include "routines.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/row.h"

namespace folium::lending {

namespace {

// Null or invalid values give an empty string; dates and date-times both go through db::readDate()
// and db::dateText(), so they show in one form; anything else uses toString().
QString readerFieldText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) return db::dateText(db::readDate(v));
    return v.toString();
}

// Only sets the verdict and appends one notice, so the panel and any earlier notices already in
// `c` are kept for the refused reader.
ReaderCheck refuseReader(ReaderCheck c, ReaderVerdict verdict, const QString& text, const QString& title = {}) {
    c.verdict = verdict;
    c.notices << info(text, title);
    return c;
}

}  // namespace

// Any matching reader row makes the number registered; the row's contents are not read.
bool isRegistered(db::Database& db, const QString& card) {
    return db.select(QStringLiteral("select dzzh from reader where dzzh=?"), {card}).rowCount() > 0;
}

namespace {

// sel_reader's row and the rules of the reader's type, read together.
db::ResultTable readerRow(db::Database& db, const QString& card) { return readerAndType(db, card); }

// The checks of showReader() on the reader's row `t` (not empty; readerAndType()).
ReaderCheck checkReaderRow(db::Database& db, ReaderCheck c, const db::ResultTable& t, const QDate& today) {
    const QString card = c.card;

    c.shown = true;
    // Columns 0-7 of readerAndType()'s row are the panel fields; column 8 is the photo, read by
    // name below, and columns from 9 on are the rule row.
    for (int i = 0; i < 8; ++i) {
        QVariant v = t.value(0, i);
        // Arrears as the plain amount, dates as dates, whatever the database gives.
        if (i == 6 && !v.isNull()) v = plainMoney(db::moneyValue(v));
        // The expiry goes through db::readDate() before formatting, whatever type the column
        // arrives as.
        if (i == 7) v = db::readDate(v);
        c.panel.values << readerFieldText(v);
    }
    const QVariant photo = t.value(0, QStringLiteral("zp"));
    // A photo needs both a non-Null value and non-empty bytes; only then are the bytes copied into
    // the panel.
    c.panel.hasPhoto = !photo.isNull() && !photo.toByteArray().isEmpty();
    if (c.panel.hasPhoto) c.panel.photo = photo.toByteArray();
    c.readerType = readerFieldText(t.value(0, 5));
    c.status = t.value(0, QStringLiteral("zt")).toString().trimmed();

    // Any amount above zero refuses, so 0.50 refuses and 0 passes; the panel is already filled and
    // `shown` is true when this refusal returns.
    const Money arrears = db::moneyValue(t.value(0, QStringLiteral("qkje")));
    if (arrears > Money())
        return refuseReader(c, ReaderVerdict::Arrears,
                      QStringLiteral("读者[") + card + QStringLiteral("]有[") + plainMoney(arrears) +
                          QStringLiteral("］元欠款，缴清之前不能借书！"),
                      QStringLiteral("欠款提示"));
    const QDate expiry = db::readDate(t.value(0, QStringLiteral("yxq")));
    // An expiry equal to today already refuses while one a day later passes; a missing or
    // unreadable expiry never refuses.
    if (expiry.isValid() && expiry <= today)
        return refuseReader(c, ReaderVerdict::Expired,
                      QStringLiteral("读者证[") + card + QStringLiteral("]已经[过期]，请与管理员联系！"),
                      QStringLiteral("读者证过期"));

    // The rule row starts at column 9, after the nine reader columns.
    const TypeParameters type = typeParametersAt(t, 9);
    c.rates = type.rates;
    // Missing fine rates only add a notice; the checks go on, and `rates` stays empty.
    if (!c.rates) c.notices << info(fineRatesMessage(c.readerType));

    // NoRow refuses with a title and Invalid without one; only Ok reaches the lines that set
    // `rules` and Accepted.
    switch (type.status) {
    case RulesStatus::NoRow:
        return refuseReader(c, ReaderVerdict::NoRules, QStringLiteral("当前流通参数设置错误，请先设置流通参数!"),
                      QStringLiteral("流通参数错误"));
    case RulesStatus::Invalid:
        return refuseReader(c, ReaderVerdict::BadRules,
                      QStringLiteral("读者类型[") + c.readerType +
                          QStringLiteral("]流通参数设置错误；请进入[系统管理]重新设置!"));
    case RulesStatus::Ok:
        break;
    }
    c.rules = type.rules;
    c.verdict = ReaderVerdict::Accepted;
    return c;
}

}  // namespace

ReaderCheck showReader(db::Database& db, const QString& card, const QDate& today) {
    ReaderCheck c;
    c.card = card;
    // An empty number is returned with the default EmptyCard verdict, no notice and no query.
    if (card.isEmpty()) return c;
    const db::ResultTable t = readerRow(db, card);
    if (t.rowCount() == 0)
        return refuseReader(c, ReaderVerdict::NoRow, QStringLiteral("您输入的读者不存在，请重新输入！"), kInputTitle);
    return checkReaderRow(db, c, t, today);
}

ReaderCheck identifyReader(db::Database& db, const QString& typedCard, const QDate& today) {
    ReaderCheck c;
    c.card = typedCard.trimmed();
    // The reader's row tells whether the number is registered: no second look-up.
    const db::ResultTable t = readerRow(db, c.card);
    if (t.rowCount() == 0)
        return refuseReader(c, ReaderVerdict::NotRegistered, QStringLiteral("您输入的号码在系统中未登记，读者不存在！"));
    // The look-up above already ran with the trimmed number; an empty one with no row was refused
    // as NotRegistered, and an empty one that matched a row returns here with the default verdict
    // and no notice.
    if (c.card.isEmpty()) return c;  // as showReader() leaves an empty number
    const QString card = c.card;
    c = checkReaderRow(db, c, t, today);
    if (!c.accepted()) return c;
    // The status is checked only after the shared checks accepted the reader; the two named
    // statuses get their own verdicts.
    if (c.status == QStringLiteral("挂失") || c.status == QStringLiteral("停用")) {
        return refuseReader(c, c.status == QStringLiteral("挂失") ? ReaderVerdict::Lost : ReaderVerdict::Suspended,
                      QStringLiteral("您输入的读者证已登记为[") + c.status +
                          QStringLiteral("]，暂时不能借书，请与管理员联系！"),
                      kInputTitle);
    }
    // Any status other than the valid one, including an empty one, is refused, so Accepted
    // survives only with that exact trimmed text.
    if (c.status != QStringLiteral("有效"))
        return refuseReader(c, ReaderVerdict::BadStatus,
                      QStringLiteral("借书证[") + card + QStringLiteral("]状态错误!该证当前状态为[") + c.status +
                          QStringLiteral("]，如果需要流通请先将状态调整为[有效]！"));
    return c;
}

}  // namespace folium::lending
