#pragma once
// The reader card form's database work.
//
//   ResultTable r = firstReaders(db);                       // at most 100, by card number
//   ResultTable r = searchReaders(db, ReaderField::Name, "王");
//   QList<ReaderLoan> l = readerLoans(db, card, platform::clock().today());
//   saveReader(db, asRead, values);                         // both in kReaderColumns order
//   moneyText(t.row(i), "qkje", "0.00");                    // "3.50"; Null as the third argument
//
// Reader rows carry the columns of kReaderColumns in that order. Search texts are
// values like any other: quotes and %, _ in them are only text. Database failures
// throw db::DbError.

#include "common/db/search/column_width.h"
#include "common/db/result_table.h"
#include "common/money/money.h"
#include "common/readercard/reader_card.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::circ {

using readercard::kReaderColumns;  // dzzh,pass,dzxm,qkje,dzyj,dh,dz,bz,zt,sex,dzdw,szg,dzlx,csrq,bzrq,yxq,zp
inline constexpr int kReaderLimit = 100;

// The search type list's entries, in its order: 证号, 姓名, 读者单位.
enum class ReaderField { Card = 0, Name = 1, Unit = 2 };

db::ResultTable firstReaders(db::Database& db);
db::ResultTable searchReaders(db::Database& db, ReaderField field, const QString& text);
// The column of reader a field looks in, for the box's width.
db::TextColumn readerFieldColumn(ReaderField field);

struct ReaderLoan {
    QString tmh;
    QString title;
    std::optional<Money> price;  // none when the copy has no price
    QDate loanDate;
    QDate dueDate;
    int overdueDays = 0;  // days from the due date to today: > 0 overdue, 0 due today
};

// The reader's open loans whose copy and title are on file, earliest loan first.
QList<ReaderLoan> readerLoans(db::Database& db, const QString& card, const QDate& today);

// A money column's amount with two decimals; `ifNull` for Null.
QString moneyText(const db::Row& row, int column, const QString& ifNull = {});
QString moneyText(const db::Row& row, const QString& column, const QString& ifNull = {});

// Writes all reader columns of the reader read as `asRead` (the row as the form
// read it, card number first), while the row still holds it (otherwise
// db::RowChangedError, nothing written); the arrears (qkje) as a Money, its cents or Null.
// A changed card number carries to the reader's rows in lt, fk, tsxj and tsyj in
// the same transaction. Throws db::DbError, changing nothing, when the reader is
// no longer on file or the new card number belongs to another reader.
void saveReader(db::Database& db, const QVariantList& asRead, const QVariantList& values);

}  // namespace folium::circ
