#include "cataloguing/marc/record_file.h"

#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_error.h"

#include "common/platform/system_reason.h"

#include <QIODevice>
#include <cstring>

namespace folium::marc {
namespace {

// The end of the record that begins at `from` (just past its terminator, or the end of the file).
qsizetype recordEnd(QByteArrayView file, qsizetype from) {
    const void* hit = std::memchr(file.data() + from, kRecordTerminator, size_t(file.size() - from));
    return hit ? static_cast<const char*>(hit) - file.data() + 1 : file.size();
}

// One table and leader for all the records of a copy, which keep their
// buffers from record to record; records are numbered across calls.
class Copier {
public:
    template <typename Write>
    void copy(QByteArrayView records, Write&& write) {
        for (qsizetype from = 0; from < records.size(); ++index_) {
            const qsizetype end = recordEnd(records, from);
            const QByteArrayView record = records.sliced(from, end - from);
            from = end;
            const QString message = table_.loadMarcBytes(record, leader_);
            if (!message.isEmpty()) {
                problems_.push_back({index_, message});
                continue;
            }
            QByteArray written;
            try {
                written = table_.makeMarcRecordBytes(leader_);
            } catch (const MarcError& e) {
                problems_.push_back({index_, e.message()});
                continue;
            }
            if (!written.isEmpty()) write(written);
        }
    }
    qsizetype index() const { return index_; }
    std::vector<RecordProblem>& problems() { return problems_; }

private:
    MarcFieldTable table_;
    Leader leader_;
    qsizetype index_ = 0;
    std::vector<RecordProblem> problems_;
};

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
    Copier copier;
    copier.copy(file, write);
    return std::move(copier.problems());
}

std::vector<RecordProblem> copyRecords(QIODevice& in, QIODevice& out) {
    // Blocks of a megabyte each way: the records being read and written stay
    // in the processor's cache, and the devices see few large calls.
    constexpr qsizetype kBlock = 1 << 20;
    Copier copier;
    QByteArray block(kBlock, Qt::Uninitialized);
    QByteArray pending;  // records written, not yet handed to `out`
    pending.reserve(kBlock + 2 * 99999);
    bool writeFailed = false;
    const auto flush = [&] {
        if (!writeFailed && !pending.isEmpty() && out.write(pending) != pending.size()) {
            writeFailed = true;
            copier.problems().push_back({copier.index(), platform::systemReason(out.errorString())});
        }
        pending.resize(0);
    };
    const auto write = [&](const QByteArray& record) {
        pending += record;
        if (pending.size() >= kBlock) flush();
    };
    qsizetype have = 0;  // bytes in `block`, from its start
    while (!writeFailed) {
        const qint64 n = in.read(block.data() + have, block.size() - have);
        if (n <= 0) {  // the end: what is left is a last record of its own
            copier.copy(QByteArrayView(block.constData(), have), write);
            break;
        }
        have += n;
        // The complete records read so far; the rest waits for more bytes.
        qsizetype complete = have;
        while (complete > 0 && block[complete - 1] != kRecordTerminator) --complete;
        if (complete == 0) {
            if (have == block.size()) block.resize(block.size() * 2);  // a record longer than the block
            continue;
        }
        copier.copy(QByteArrayView(block.constData(), complete), write);
        std::memmove(block.data(), block.constData() + complete, size_t(have - complete));
        have -= complete;
    }
    flush();
    return std::move(copier.problems());
}

}  // namespace folium::marc
