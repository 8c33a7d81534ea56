#pragma once
// The reader table: one row per reader card, key dzzh (compared as text, so
// leading zeros count). The editor reads and writes the columns in the order
// of kReaderColumns.
//
//   QList<ReaderRecord> r = SearchReaders(db, SearchField::Name, "王");   // at most 100
//   AddReader(db, record)               SaveOutcome::DuplicateCard when the card exists
//   UpdateReader(db, asRead, record)    a changed card number carries the reader's
//                                       loans, fines, renewals and reservations
//   DeleteReader(db, asRead)            refused while he has loans, arrears or reservations
// Every value is bound; database failures throw db::DbError.

#include "common/db/search/column_width.h"
#include "common/money/money.h"
#include "common/readercard/reader_card.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::readers {

using readercard::kReaderColumns;  // dzzh,pass,dzxm,qkje,dzyj,dh,dz,bz,zt,sex,dzdw,szg,dzlx,csrq,bzrq,yxq,zp

inline constexpr int kReaderLimit = 100;

struct ReaderRecord {
    QString dzzh;  // 0 card number
    QString pass;  // 1 the reader's own password
    QString dzxm;  // 2 name
    Money qkje;    // 3 arrears
    QString dzyj;  // 4 e-mail
    QString dh;    // 5 phone
    QString dz;    // 6 address
    QString bz;    // 7 remark
    QString zt;    // 8 card status
    QString sex;   // 9
    QString dzdw;  // 10 unit
    QString szg;   // 11 library
    QString dzlx;  // 12 type
    QDate csrq;    // 13 birth date (invalid: none)
    QDate bzrq;    // 14 card start date
    QDate yxq;     // 15 card expiry date
    QByteArray zp; // 16 photograph as picture-file bytes (null: none)

    bool operator==(const ReaderRecord&) const = default;
};

// The search box's fields, in the order of its list (证号, 姓名, 读者单位).
enum class SearchField { None = -1, Card = 0, Name = 1, Unit = 2 };

// Readers whose field contains `text` (a value like any other: quotes and
// wildcards in it are only text); SearchField::None gives the first readers.
// At most kReaderLimit rows, by card number.
QList<ReaderRecord> SearchReaders(db::Database& db, SearchField field, const QString& text);
// The column of reader a field looks in, for the box's width (none for SearchField::None).
db::TextColumn SearchFieldColumn(SearchField field);
QList<ReaderRecord> FirstReaders(db::Database& db);
std::optional<ReaderRecord> ReadReader(db::Database& db, const QString& card);

bool CardExists(db::Database& db, const QString& card);

enum class SaveOutcome { Saved, DuplicateCard };
inline constexpr char kDuplicateCard[] = "读者证号重复！保存不成功";

// Inserts a new reader; nothing is stored when its card number exists.
SaveOutcome AddReader(db::Database& db, const ReaderRecord& record);
// Writes every column of the reader read as `asRead` (its card asRead.dzzh). When
// the card number changes, the reader's rows in lt, fk, tsxj and tsyj take the new
// number in the same transaction. Throws db::DbError when the reader is gone or
// the new number belongs to another reader, db::RowChangedError when another
// workstation changed the reader since it was read (nothing is then changed).
void UpdateReader(db::Database& db, const ReaderRecord& asRead, const ReaderRecord& record);
// Deletes the reader read as `asRead`, in one transaction under the locks the desks
// take on him (common/readercard/reader_holdings.h). While he has copies on loan,
// arrears or reservations nothing is deleted and the refusal that names them is
// returned; db::RowChangedError when another workstation changed or deleted him
// since he was read.
std::optional<QString> DeleteReader(db::Database& db, const ReaderRecord& asRead);

}  // namespace folium::readers
