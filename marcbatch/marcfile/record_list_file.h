#pragma once
// A MARC file as a whole: every record of it read into a list, and a list of
// records written out.
//
//   MarcFileContents c = readMarcFile(path);   // c.records, c.skipped
//   qint64 n = writeRecordList(file, records);
//
// The file written holds, for every non-empty entry in list order, the
// record's bytes (GBK, ending with 0x1D) followed by CR LF; nothing else.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

namespace folium::marcbatch {

struct SkippedBytes {
    qint64 offset = 0;
    qint64 length = 0;
    bool operator==(const SkippedBytes&) const = default;
};

struct MarcFileContents {
    QList<QByteArray> records;
    QList<SkippedBytes> skipped;
};

// Reads the whole file through RecordScanner. Throws std::runtime_error
// with the reason when it cannot be read.
MarcFileContents readMarcFile(const QString& path);

// What the operator is told of skipped bytes: empty when nothing was skipped,
// otherwise how many stretches, and where the first began.
QString SkippedReport(const QList<SkippedBytes>& skipped);

// Writes the non-empty entries; returns how many were written. `progress`
// (when given) is called with each entry's position from 1 after it. A failed
// write throws std::runtime_error with the device's reason.
qint64 writeRecordList(QIODevice& out, const QList<QByteArray>& records,
                       const std::function<void(qsizetype)>& progress = {});

}  // namespace folium::marcbatch
