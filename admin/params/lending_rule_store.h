#pragma once
// The lending rules of each reader type, as the administration program edits
// them: the row of para whose dzlx names the type carries zdjs, jrrq, xjcs,
// yjsl, yjts (whole numbers), pl and pl1 (multiples of the price, hundredths),
// pl2 (money per day) and the flags wz and ws. The circulation program reads
// them with lending::readRules() and lending::readFineRates().
//
//   QList<TypeRules> types = readTypeRules(db);   every row with a type, in id order
//   types[0].numbers[kPl2]                         "0.5" (Null shows "0")
//   saveTypeRules(db, types[0].id, numbers, wz, ws)  an empty text stores 0
//
// Text that is no value for its column throws db::DbError naming the field;
// nothing of the row is stored then.

#include <QList>
#include <QString>
#include <QVariantList>

#include <array>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::admin {

// The eight numbers in the order of the window's boxes 2 to 9.
enum RuleNumber { kZdjs, kJrrq, kXjcs, kYjsl, kYjts, kPl, kPl1, kPl2, kRuleNumberCount };
using RuleTexts = std::array<QString, kRuleNumberCount>;

// The column and the field's caption of each number.
QString ruleColumn(int number);
QString ruleCaption(int number);

struct TypeRules {
    QString type;  // dzlx as stored
    qint64 id = 0;
    RuleTexts numbers;       // as the boxes show them; "0" for Null
    std::optional<bool> wz;  // Null: nothing
    std::optional<bool> ws;
    QVariantList read;  // zdjs … ws as read, what a save compares
};

inline constexpr char kNoReaderTypes[] = "未设置读者类型，请先进入[读者管理]中设置读者类型！";

QList<TypeRules> readTypeRules(db::Database& db);
// Writes the type's rules while its row still holds what `asRead` read; otherwise
// nothing is written and db::RowChangedError is thrown.
void saveTypeRules(db::Database& db, const TypeRules& asRead, const RuleTexts& numbers, bool wz, bool ws);

}  // namespace folium::admin
