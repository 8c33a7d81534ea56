#pragma once
// Cutting the bytes of an ISO 2709 file into records, and copying a file's
// records through the field table.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;

namespace folium::marc {

// Each slice ends with a record terminator (0x1D), which a GBK trail byte
// never is; bytes after the last terminator form a last slice of their own,
// so junk at the end of a file reaches the reader and is reported there.
std::vector<QByteArrayView> splitRecords(QByteArrayView file);

// A record a copy left out: its number in the file (from 0) and the
// reader's or the writer's message.
struct RecordProblem {
    qsizetype index = 0;
    QString message;
    bool operator==(const RecordProblem&) const = default;
};

// Reads every record of `file` into a field table and hands the record the
// writer makes of it to `write`, in file order. A record the reader refuses
// or the writer cannot write is passed over with its message, and the copy
// goes on with the next one; a record without fields gives nothing.
std::vector<RecordProblem> copyRecords(QByteArrayView file, const std::function<void(const QByteArray&)>& write);

// The same from one device to another, read and written in large blocks, so
// a whole catalogue never has to be in memory. A failed write ends the copy,
// reported with the device's error text at the number of the next record.
std::vector<RecordProblem> copyRecords(QIODevice& in, QIODevice& out);

}  // namespace folium::marc
