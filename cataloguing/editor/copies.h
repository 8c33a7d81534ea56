#pragma once
// Copies of the record being catalogued: the list of barcodes typed or
// issued in the current editing, the price new copies take from 010$d, the
// fill-down numbering of barcodes, and the values of a new copy.
//
//   NewBarcodes chkbk;            one pair ("0", "") after init()
//   chkbk.add(3, "0000012");       the pair of row 3 gets the barcode, or is appended
//   chkbk.clear(3);                the first pair of row 3 goes (false when none)
//   GetJg(table)                   010$d's digits and points as money ("CNY25.50" -> 25.50)
//   NumberBarcodes("004560", 4, 1) -> 004561 … 004564; step -1 -> 004559 … 004556
//   NewCopyValues(...)             the nine fields of a new scxx row

#include "cataloguing/routines/catalogue_session.h"
#include "common/money/money.h"
#include "common/notice/notice.h"
#include "cataloguing/marc/field_table.h"
#include "common/db/guard/recordset.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace folium::editor {

inline constexpr const char* kStatusOnShelf = "馆藏";

class NewBarcodes {
public:
    NewBarcodes() { init(); }
    void init();
    // A blank barcode changes nothing.
    void add(int row, const QString& barcode);
    // False when no pair has that row (nothing changes then).
    bool clear(int row);
    // (row as decimal text, barcode) in order.
    const QList<QPair<QString, QString>>& pairs() const { return pairs_; }
    // The non-empty barcodes with their rows.
    QList<QPair<int, QString>> barcodes() const;

private:
    QList<QPair<QString, QString>> pairs_;
};

// The price of the first 010$d row; 0 when there is none, it is blank or
// holds no digit; "类型不匹配" and 0 for a text with two points.
Outcome<Money> GetJg(const marc::MarcFieldTable& table);

// The barcodes of the `count` rows below a typed one: typed + k * step,
// padded with "0" to the typed length. Throws std::invalid_argument when the
// typed text is no number.
QStringList NumberBarcodes(const QString& typed, int count, int step);

// kzh, tmh, jc, cz, jg, tj, czy, rkrq, zt of a copy added now.
QVariantList NewCopyValues(qint32 curKzh, const QString& barcode, const QString& volume, const QString& location,
                           const Money& price, const QString& operatorName, const QDate& today);

// The copies' select for one control number (bound).
inline constexpr const char* kCopiesSelect =
    "select kzh,tmh,jc,cz,jg,tj,czy,rkrq,zt from scxx where kzh=? order by rkrq,tmh";

// The copies list of a record, storable in one batch: its stored copies, or
// none for a record not saved yet (kzh "0" or empty), whose list holds only
// the copies its own editor adds, never rows left under "0" elsewhere.
db::Recordset OpenCopies(db::Database& db, const QString& kzh);

}  // namespace folium::editor
