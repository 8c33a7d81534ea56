#pragma once
// Catalogue records appended to a MARC file: each record's stored text, in GBK,
// followed by CR LF, exactly as the record list writer writes one record, but
// neither checked nor rebuilt, and after whatever the file already holds.
//
//   const qint64 n = AppendRecords(path, MarcBatches(db, pool, keys), [&](qint64 written) {
//       progress.setValue(written);
//       return !stopRequested;            // false: stop after this record
//   });
//
// The file is created when it is not there. The records are written in the order
// their source gives them, a batch at a time: each call of `next` gives the texts
// of the next few records, an empty list once there are none. The file is written
// as a whole under a temporary name and put in place at the end (also when
// stopped): a file that cannot be written (a full disk named as such) throws
// platform::OutputError and is left as it was, as it is when the source throws.

#include <QString>
#include <QStringList>

#include <functional>

namespace folium::marcbatch {

using RecordBatches = std::function<QStringList()>;

// `afterEach` is called with the number written so far after every record.
qint64 AppendRecords(const QString& path, const RecordBatches& next,
                     const std::function<bool(qint64 written)>& afterEach = {});

}  // namespace folium::marcbatch
