#pragma once
// Catalogue records appended to a MARC file: each record's stored text, in GBK,
// followed by CR LF, exactly as the record list writer writes one record, but
// neither checked nor rebuilt, and after whatever the file already holds.
//
//   const qint64 n = AppendRecords(path, hits, [&](qint64 written) {
//       progress.setValue(written);
//       return !stopRequested;            // false: stop after this record
//   });
//
// The file is created when it is not there. Rows are written in their order,
// read by position (moving the recordset meanwhile does not disturb the
// export); the recordset is left past its last row. The file is written as a
// whole under a temporary name and put in place at the end (also when stopped):
// a file that cannot be written (a full disk named as such) throws
// platform::OutputError and is left as it was.

#include "common/db/recordset.h"

#include <QString>

#include <functional>

namespace folium::marcbatch {

// `afterEach` is called with the number written so far after every record.
qint64 AppendRecords(const QString& path, db::Recordset& rows,
                     const std::function<bool(qint64 written)>& afterEach = {});

}  // namespace folium::marcbatch
