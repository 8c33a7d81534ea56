#include "marc/record_file.h"

#include "marc/field_table.h"
#include "marc/marc_error.h"

#include <cstring>

namespace folium::marc {
namespace {

// The end of the record that begins at `from` (just past its terminator, or the end of the file).
qsizetype recordEnd(QByteArrayView file, qsizetype from) {
    const void* hit = std::memchr(file.data() + from, kRecordTerminator, size_t(file.size() - from));
    return hit ? static_cast<const char*>(hit) - file.data() + 1 : file.size();
}

}  // namespace

std::vector<QByteArrayView> splitRecords(QByteArrayView file) {
    std::vector<QByteArrayView> out;
    for (qsizetype from = 0; from < file.size();) {
        const qsizetype end = recordEnd(file, from);
        out.push_back(file.sliced(from, end - from));
        from = end;
    }
    return out;
}

std::vector<RecordProblem> copyRecords(QByteArrayView file, const std::function<void(const QByteArray&)>& write) {
    std::vector<RecordProblem> problems;
    MarcFieldTable table;
    Leader leader;
    qsizetype index = 0;
    for (qsizetype from = 0; from < file.size(); ++index) {
        const qsizetype end = recordEnd(file, from);
        const QByteArrayView record = file.sliced(from, end - from);
        from = end;
        const QString message = table.loadMarcBytes(record, leader);
        if (!message.isEmpty()) {
            problems.push_back({index, message});
            continue;
        }
        QByteArray written;
        try {
            written = table.makeMarcRecordBytes(leader);
        } catch (const MarcError& e) {
            problems.push_back({index, e.message()});
            continue;
        }
        if (!written.isEmpty()) write(written);
    }
    return problems;
}

}  // namespace folium::marc
