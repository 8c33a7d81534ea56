#pragma once
// The MARC file editor's tolerant unpacking of one record text into the
// field table, and the names of its rows.
//
//   UnpackResult r = UnpackRecord(text, table, leader);
//   if (!r.refused.isEmpty()) show "Marc数据错误：" + r.refused (table untouched
//       for the four checks, partly filled after a run-time error)
//   else if (!r.cutShort.isEmpty()) tell the operator: the record is shown
//       only up to that field
//   NameRows(table, defs);
//
// The directory's tags and lengths are trusted, and each field is read where
// its entry says it starts (counted in GBK bytes, or else in characters),
// whatever the order of the entries. Only where no field begins there (a
// directory that counts GBK bytes while the text holds double-byte
// characters, or the reverse) is the field taken to start after the 0x1E of
// the field before it in the directory. A data field ends at its 0x1E.

// A field with no data (a data field of its indicators only, a control
// field of nothing, a start past the record's end) ends the unpacking: the
// fields before it stay in the table and cutShort says where it stopped,
// and so does a data field without its 0x1E (its last subfield keeps the
// data read). Text between the indicators and the first 0x1F stays in the
// first row without a code.

#include "cataloguing/marc/field_definitions.h"
#include "cataloguing/marc/field_table.h"

#include <QString>
#include <QStringView>

namespace folium::marcbatch {

struct UnpackResult {
    QString refused;   // "Invalid Marc Head Error!" ... or a run-time error's text
    QString cutShort;  // why the unpacking stopped before the record's end
    bool ok() const { return refused.isEmpty(); }
};

UnpackResult UnpackRecord(QStringView text, marc::MarcFieldTable& table, marc::Leader& leader);

// Names, value lists and mandatory flags from the definitions: "未知字段" and
// "未知子字段" for what they do not define; a Null definition column gives an
// empty text; each tag's definitions read once. Throws what the definitions throw.
void NameRows(marc::MarcFieldTable& table, const marc::FieldDefinitions& defs);

}  // namespace folium::marcbatch
