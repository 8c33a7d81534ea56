#pragma once
// The quick test a MARC file's reader makes of one record text before it
// takes it: characters 1-5 (the record length) and 13-17 (the base address)
// numeric, the last character the record terminator 0x1D and the one before
// it the field terminator 0x1E. Numeric: a non-empty run of decimal digits
// once blanks, tabs, CR and LF are removed at both ends. A text too short for
// a test fails it.

#include <QByteArrayView>
#include <QStringView>

namespace folium::marcbatch {

// The byte that ends every record.
inline constexpr char kRecordEnd = 0x1D;

bool QuickCheckRecord(QByteArrayView record);
bool QuickCheckRecord(QStringView record);

}  // namespace folium::marcbatch
