#pragma once
// Running a split or merge from a window: the inputs read block by block into
// the record copy, the window served between blocks (its progress shown, its
// stop button heard).

#include "marcbatch/marcfile/record_copy.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace folium::marcbatch {

struct CopyRunResult {
    bool stopped = false;
};

// The number typed as the records per output file: digits only, read afresh
// at every record. `maximum` is the largest number the form takes (a larger
// one is "溢出"); empty text is "类型不匹配", 0 "除数为零" (CopyError).
qint64 RecordsPerFile(const QString& text, qint64 maximum);

// Total bytes of the inputs.
qint64 TotalBytes(const QStringList& inputs);

// Whether `destination` names one of `inputs` (the same file, however written).
bool SameFile(const QString& destination, const QStringList& inputs);

// Copies every input, in order; `progress` gets the bytes read so far; the
// copy stops at the next block once `stop` is set. Throws CopyError.
CopyRunResult RunCopy(marcbatch::RecordCopy& copy, const QStringList& inputs,
                      const std::function<void(qint64)>& progress, const bool& stop);

// What the operator is told of the records left out (RecordCopy::cutRecords()
// once the copy has finished); empty when there were none.
QString CutShortReport(const std::vector<marcbatch::CutRecord>& cut);

}  // namespace folium::marcbatch
