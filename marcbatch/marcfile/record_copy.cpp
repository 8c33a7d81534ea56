/*
 * Copies MARC records from fed byte blocks into output files of at most N records each. feed
 * gathers bytes in m_record up to each 0x1D and hands the result to completeRecord. When an input
 * ended inside the record, completeRecord decides whether the joined bytes, only this input's
 * bytes, or nothing is written, and it logs what was left out in m_cut. writeRecord opens the next
 * numbered file whenever the count written reaches a multiple of N. endOfInput sets m_carried and
 * m_carriedParts; completeRecord or dropCarried then consume and clear them.
 */
#include "record_copy.h"

#include "quick_check.h"

#include "common/platform/output_file.h"

#include <QFileInfo>

namespace folium::marcbatch {

namespace {

bool leadingFiller(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

// A whole record by its own account: five digits of length that are its size, and 0x1D last.
bool readsAsWholeRecord(QByteArrayView record) {
    if (record.size() < 6 || record.back() != kRecordEnd) return false;
    qint64 length = 0;
    for (char c : record.first(5)) {
        if (c < '0' || c > '9') return false;
        length = length * 10 + (c - '0');
    }
    return length == record.size();
}

}  // namespace

QString NumberedFileName(const QString& destination, qint64 recordsWritten) {
    const QString number = QString::number(recordsWritten);
    const QFileInfo info(destination);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // With no dot, or only a leading one as in ".hidden", the number goes at the end.
    if (dot <= 0) return destination + number;
    // The file name is the end of the destination: "/m/a.b.txt" has a name of 7 characters with
    // its last dot at 3, so at = 10 - 4 = 6, giving "/m/a.b" + "5" + ".txt".
    const qsizetype at = destination.size() - (name.size() - dot);
    return destination.left(at) + number + destination.mid(at);
}

qint64 CutRecord::bytes() const {
    qint64 total = 0;
    for (const CutPart& p : parts) total += p.bytes;
    return total;
}

RecordCopy::RecordCopy(QString destination, RecordsPerFile recordsPerFile)
    : m_destination(std::move(destination)), m_recordsPerFile(std::move(recordsPerFile)) {}

RecordCopy::~RecordCopy() = default;

void RecordCopy::openOutput(const QString& name) {
    // The file in use is committed before the next one replaces it. m_files counts only files that
    // were actually created.
    closeOutput();
    try {
        m_out = std::make_unique<platform::OutputFile>(name);
    } catch (const platform::OutputError& e) {
        throw CopyError(QStringLiteral("无法创建文件[%1]：%2").arg(name, e.message()));
    }
    m_currentName = name;
    ++m_files;
}

void RecordCopy::closeOutput() {
    if (!m_out) return;
    try {
        m_out->commit();
    } catch (const platform::OutputError& e) {
        // The output is dropped even when the commit fails, so no later call writes to or commits
        // it again.
        m_out.reset();
        throw CopyError(e.message());
    }
    m_out.reset();
}

void RecordCopy::begin() { openOutput(m_destination); }

void RecordCopy::feed(QByteArrayView block) {
    qsizetype i = 0;
    const qsizetype n = block.size();
    while (i < n) {
        if (m_record.isEmpty()) {
            while (i < n && leadingFiller(block[i])) ++i;
            if (i == n) break;
        }
        const qsizetype end = block.sliced(i).indexOf(kRecordEnd);
        if (end < 0) {
            m_record.append(block.sliced(i));
            break;
        }
        m_record.append(block.sliced(i, end + 1));
        i += end + 1;
        completeRecord();
    }
}

void RecordCopy::beginInput(const QString& name) { m_input = name; }

std::vector<CutPart> RecordCopy::recordParts() const {
    std::vector<CutPart> parts = m_carriedParts;
    // Example: 10 bytes carried from i0 and 20 more fed from i1 give {i0:10, i1:20}.
    if (m_record.size() > m_carried) parts.push_back({m_input, m_record.size() - m_carried});
    return parts;
}

void RecordCopy::completeRecord() {
    // Only a record joined across inputs is checked; a record from a single input is written as it
    // came.
    if (m_carried > 0 && !readsAsWholeRecord(m_record)) {
        QByteArrayView own = QByteArrayView(m_record).sliced(m_carried);
        while (!own.isEmpty() && leadingFiller(own.front())) own = own.sliced(1);
        if (readsAsWholeRecord(own)) {
            // This input's own bytes form a whole record, so only the carried bytes are logged as
            // cut (not joined), and the own record is written.
            m_cut.push_back({m_carriedParts, false});
            m_record = own.toByteArray();
        } else {
            m_cut.push_back({recordParts(), true});
            // After truncation the record is empty, so nothing is written for it.
            m_record.truncate(0);
        }
    }
    m_carried = 0;
    m_carriedParts.clear();
    if (!m_record.isEmpty()) writeRecord();
}

void RecordCopy::dropCarried() {
    if (m_record.isEmpty()) return;
    m_cut.push_back({recordParts(), false});
    m_record.clear();
    m_carried = 0;
    m_carriedParts.clear();
}

void RecordCopy::writeRecord() {
    const qint64 perFile = m_recordsPerFile();
    // N is asked again at every record, and a value of zero or less stops the copy.
    if (perFile <= 0) throw CopyError(QStringLiteral("除数为零"));
    // With N = 1000, the 1001st record (m_written 1000) opens out1000. The m_written check keeps
    // the first file from being reopened.
    if (m_written != 0 && m_written % perFile == 0) openOutput(NumberedFileName(m_destination, m_written));
    m_record.append("\r\n", 2);
    try {
        m_out->write(m_record);
    } catch (const platform::OutputError& e) {
        m_out.reset();
        throw CopyError(e.message());
    }
    m_record.truncate(0);
    ++m_written;
}

// The size returned is 0 when the input ended on a 0x1D, or in filler that was skipped.
qint64 RecordCopy::endOfInput() {
    const qint64 cut = m_record.size();
    // What this input gave of the record is carried on with what earlier ones gave.
    m_carriedParts = recordParts();
    // Over three inputs, the second call adds its own part to the parts carried in, and m_carried
    // grows to the whole record's size.
    m_carried = cut;
    return cut;
}

void RecordCopy::finish() {
    dropCarried();
    // The output is dropped without a commit, and m_files goes back to 0.
    if (m_written == 0 && m_out) {
        // No record: no file, and a file already under the name stays as it was.
        m_out.reset();
        m_files = 0;
        return;
    }
    closeOutput();
}

}  // namespace folium::marcbatch
