#pragma once
// The number lengths as the administration program edits them: hmcd of para
// row 1 (book barcodes) and row 2 (reader cards). The other programs read them
// with lending::numberLength() and the readers of common/db/rows/number_lengths.h.
//
//   readLengthText(db, NumberLength::BookBarcode)        "7"
//   saveNumberLength(db, NumberLength::ReaderCard, "7", "08") stores 8 where the
//                                        row still holds the 7 read (otherwise
//                                        db::RowChangedError)
//
// A missing row, a row without a length or a text that is no number throws
// db::DbError with the reason.

#include "common/db/rows/number_lengths.h"

#include <QString>

namespace folium::admin {

QString readLengthText(db::Database& db, db::NumberLength which);
void saveNumberLength(db::Database& db, db::NumberLength which, const QString& asRead, const QString& text);

}  // namespace folium::admin
