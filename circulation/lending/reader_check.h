#pragma once
// Who stands at the desk: the reader box's identification of a card number and
// the eligibility checks, in this order, the first failing one deciding:
//   registered card, sel_reader row, arrears, expiry (today refused), fine rates
//   (a missing type only warns), lending-rule row, rule values, card status.
//
//   ReaderCheck c = identifyReader(db, " 0000012 ", today);
//   for (const Notice& n : c.notices) show n;          // in order
//   if (c.shown) fill the panel from c.panel;           // also for a refused reader
//   if (c.rates) take them as the rates in use;         // loaded whenever the type has a row
//   if (c.accepted()) the reader is served with c.rules
//
// showReader() is the same without the registered-card and status checks (the
// return path's look-up of a borrower).

#include "desk_notice.h"
#include "lending_rules.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::lending {

enum class ReaderVerdict {
    Accepted,
    EmptyCard,      // nothing to look up (no message)
    NotRegistered,  // "您输入的号码在系统中未登记，读者不存在！"
    NoRow,          // "您输入的读者不存在，请重新输入！"
    Arrears,
    Expired,
    NoRules,        // "当前流通参数设置错误，请先设置流通参数!"
    BadRules,       // "读者类型[t]流通参数设置错误；请进入[系统管理]重新设置!"
    Lost,           // 挂失
    Suspended,      // 停用
    BadStatus,      // any other status
};

struct ReaderPanel {
    QStringList values;  // the eight sel_reader fields as text: card, status, name, sex, unit, type, arrears, expiry
    QByteArray photo;    // empty when zp is Null
    bool hasPhoto = false;
};

struct ReaderCheck {
    ReaderVerdict verdict = ReaderVerdict::EmptyCard;
    QString card;                       // the card number as looked up (trimmed)
    QList<Notice> notices;              // to show, in order
    bool shown = false;                 // the panel was filled
    ReaderPanel panel;
    QString readerType;
    QString status;                     // trimmed card status
    std::optional<FineRates> rates;     // the type's rates, when it has a row
    std::optional<LendingRules> rules;  // set once the rule checks passed
    bool accepted() const { return verdict == ReaderVerdict::Accepted; }
};

// The Enter step of the reader box (the card number is trimmed, never padded).
ReaderCheck identifyReader(db::Database& db, const QString& typedCard, const QDate& today);

// sel_reader, the panel, arrears, expiry, rates and rules, but not the status.
ReaderCheck showReader(db::Database& db, const QString& card, const QDate& today);

// True when a reader row has this card number.
bool isRegistered(db::Database& db, const QString& card);

}  // namespace folium::lending
